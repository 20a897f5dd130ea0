#!/usr/bin/env bash
# What a "3" costs beside a day: "\r" then 10^5 keys from --keys-file, played headless to a
# screenshot, once all "3" (each clears the screen and draws a fresh chart and log window) and
# once days (1 and 2 in turn). Each figure is the best of three runs' wall time, less a run of
# the "\r" alone, per key; a "3" has the goal of at most 20 µs. Prints a line a figure, beside
# the last run's in LAST_RUN_FILE (a line a figure).
# Usage: bench/restart_bench.sh PROGRAM LAST_RUN_FILE
set -euo pipefail
keys=100000
source "$(dirname "$0")/figures.sh"
bench_begin "$@"

# The best wall time of three runs on the key script $1, in nanoseconds.
best_of_three() {
    local best=0 start took
    for _ in 1 2 3; do
        start=$(date +%s%N)
        "$program" --keys-file "$1" --screenshot "$folder/shot.txt"
        took=$(($(date +%s%N) - start))
        if ((best == 0 || took < best)); then best=$took; fi
    done
    echo "$best"
}

printf '\\r' >"$folder/none.keys"
{ printf '\\r'; head -c "$keys" < <(yes 3 | tr -d '\n'); } >"$folder/restarts.keys"
write_plan "$keys" "$folder/days.keys"
base=$(best_of_three "$folder/none.keys")
for kind in restarts days; do
    took=$(best_of_three "$folder/$kind.keys")
    micros=$(awk -v t="$took" -v b="$base" -v n="$keys" 'BEGIN {printf "%.1f", (t - b) / n / 1000}')
    if [ "$kind" = restarts ]; then
        name='a "3", headless (goal: at most 20 µs)'
    else
        name='a day (1 or 2), headless'
    fi
    figure "$name" "$micros µs"
done
figures_kept
