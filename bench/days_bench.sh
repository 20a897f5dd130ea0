#!/usr/bin/env bash
# The table of days' cost: --days FILE beside --screenshot FILE.txt of the same plan of 10^6 days
# (1 and 2 in turn, read as it plays from --keys-file), each the median wall time of 3 runs and
# the largest resident memory. Prints the peak's difference and the time a day adds, beside
# their goals and the last run's (LAST_RUN_FILE, a line a figure).
# Usage: bench/days_bench.sh PROGRAM LAST_RUN_FILE
set -euo pipefail
source "$(dirname "$0")/figures.sh"
bench_begin "$@"
days=1000000
write_plan "$days" "$folder/plan.keys"

# The median seconds and the largest memory (KB) of 3 runs of the program with arguments "$@".
measure() {
    local seconds=() peak=0 s k
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$folder/time" "$program" --keys-file "$folder/plan.keys" "$@"
        read -r s k <"$folder/time"
        seconds+=("$s")
        ((k > peak)) && peak=$k
    done
    printf '%s %s\n' "$(printf '%s\n' "${seconds[@]}" | sort -n | sed -n 2p)" "$peak"
}

read -r shot_seconds shot_kb < <(measure --screenshot "$folder/shot.txt")
read -r days_seconds days_kb < <(measure --days "$folder/days.csv")
added=$(awk -v a="$days_seconds" -v b="$shot_seconds" -v n="$days" 'BEGIN {printf "%.3f", (a - b) * 1e6 / n}')
figure "--screenshot of $days days: seconds, memory (KB)" "$shot_seconds s, $shot_kb KB"
figure "--days of $days days: seconds, memory (KB)" "$days_seconds s, $days_kb KB"
figure "--days: memory over --screenshot's (goal <= 1024 KB)" "$((days_kb - shot_kb)) KB"
figure "--days: time it adds a day (goal <= 0.15 us)" "$added us"
figures_kept
