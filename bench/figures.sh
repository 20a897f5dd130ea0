# The shell benchmarks' figures: each printed beside the last run's, and kept for the next run.
# Sourced; LAST_RUN_FILE holds a line a figure (name, a tab, the figure), and the figures of this
# run go to LAST_RUN_FILE.new until figures_kept moves them in.

# Starts a benchmark run with the arguments PROGRAM LAST_RUN_FILE: sets program, and folder, a
# folder of its own removed at the end, and starts the figures.
bench_begin() {
    program=$1
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    figures_start "$2"
}

# Writes to file $2 the plan of $1 days, 1 and 2 in turn, after the Enter that leaves the
# explanation screen: a script of --keys-file.
write_plan() { { printf '\\r'; head -c "$1" < <(yes 12 | tr -d '\n'); } >"$2"; }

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
