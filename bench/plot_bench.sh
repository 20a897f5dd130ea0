#!/usr/bin/env bash
# The whole plan's cost: --plot of a plan of 10^4, 10^5 and 10^6 days (1 and 2 in turn, read as
# it plays from --keys-file, so that its length is not known before), each the wall time of the
# whole run, its largest resident memory and the SVG's size. Prints a line a plan, beside the
# last run's in LAST_RUN_FILE (a line a figure).
# Usage: bench/plot_bench.sh PROGRAM LAST_RUN_FILE
set -euo pipefail
source "$(dirname "$0")/figures.sh"
bench_begin "$@"
for days in 10000 100000 1000000; do
    write_plan "$days" "$folder/plan.keys"
    /usr/bin/time -f '%e %M' -o "$folder/time" "$program" --keys-file "$folder/plan.keys" --plot "$folder/plan.svg"
    read -r seconds kilobytes <"$folder/time"
    bytes=$(stat -c %s "$folder/plan.svg")
    name="--plot of $days days: seconds, memory (KB), SVG bytes"
    figure "$name" "$seconds s, $kilobytes KB, $bytes bytes"
done
figures_kept
