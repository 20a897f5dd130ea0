#!/usr/bin/env bash
# The window's processor time a key in a burst of typed keys: the program in a window on a
# virtual X server (Xvfb), 2,000 keys typed by xdotool as fast as it types, the program's user and
# system time read from /proc before Escape. WINDOW_OPTIONS are the window's options (by default
# its own defaults: 4:3 at scale 2). Prints one figure line, beside the last run's in
# LAST_RUN_FILE (which keeps a line an option set).
# Usage: [WINDOW_OPTIONS=...] bench/window_bench.sh PROGRAM LAST_RUN_FILE
set -euo pipefail
program=$1 last_file=$2
options=${WINDOW_OPTIONS:-}
name="window${options:+ $options}: processor time a typed key (Xvfb)"
for number in $(seq 120 160); do [ -e "/tmp/.X11-unix/X$number" ] || break; done
Xvfb ":$number" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; true' EXIT
export DISPLAY=":$number"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
"$program" --window $options >/dev/null 2>&1 &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^Quentorvallium$' | sed -n 1p)  # sed reads all: no SIGPIPE
xdotool mousemove --window "$window" 20 20
xdotool key Return
sleep 0.3
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
keys=$(for i in $(seq 2000); do [ $((i % 3)) -eq 0 ] && printf '2 ' || printf '1 '; done)
xdotool key --delay 0 $keys
sleep 0.5
after=$(ticks)
xdotool key Escape
wait "$pid" || true
pid=
hertz=$(getconf CLK_TCK)
per_key=$(awk -v t=$((after - before)) -v hz="$hertz" 'BEGIN {printf "%.3f", t / hz * 1000 / 2000}')
last=$(awk -F'\t' -v n="$name" '$1 == n {print $2}' "$last_file" 2>/dev/null || true)
printf '%-52s %12s ms  (last: %s)\n' "$name" "$per_key" "${last:--}"
{ grep -v -F "$name" "$last_file" 2>/dev/null || true; printf '%s\t%s\n' "$name" "$per_key"; } >"$last_file.new"
mv "$last_file.new" "$last_file"
