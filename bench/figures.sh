# The shell benchmarks' figures: each printed beside the last run's, and kept for the next run.
# Sourced; LAST_RUN_FILE holds a line a figure (name, a tab, the figure), and the figures of this
# run go to LAST_RUN_FILE.new until figures_kept moves them in.

# Starts a run's figures, kept in the file $1.
figures_start() {
    figures_file=$1
    touch "$figures_file"
    : >"$figures_file.new"
}

# Prints figure $2 named $1 beside the last run's, and keeps it.
figure() {
    local last
    last=$(awk -F'\t' -v n="$1" '$1 == n {print $2}' "$figures_file")
    printf '%-56s %s  (last: %s)\n' "$1" "$2" "${last:--}"
    printf '%s\t%s\n' "$1" "$2" >>"$figures_file.new"
}

# The run's figures become the last run's.
figures_kept() { mv "$figures_file.new" "$figures_file"; }
