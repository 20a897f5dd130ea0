#!/usr/bin/env bash
# The page's icons draw a plan by the program's own rule, in its colours: the plan they draw is
# what --days gives for the same keys (eight high days, then days without smoke), and each
# segment has the colour the chart gives it (magenta on a high day, cyan on a day without).
#   usage: icon_plan_test.sh MAKE_ICONS BINARY SOURCE_FOLDER
set -euo pipefail
icons=$1 binary=$2 source=$3
plan=$("$icons" --plan)
days=$(echo "$plan" | wc -l)
high=$(echo "$plan" | grep -c '^[0-9]*,1,')
keys='\r'$(printf '1%.0s' $(seq "$high"))$(printf '2%.0s' $(seq $((days - high))))'\e'
want=$("$binary" --keys "$keys" --days - | sed '1d' | cut -d, -f2-)
got=$(echo "$plan" | cut -d, -f1-3)
if [ "$got" != "$want" ]; then
    echo "the icons' plan differs from --days of $keys:" >&2
    diff <(echo "$want") <(echo "$got") >&2 || true
    exit 1
fi
magenta=$(grep -oE 'magenta = [0-9]+' "$source/chart/colours.h" | grep -oE '[0-9]+$')
cyan=$(grep -oE 'cyan = [0-9]+' "$source/chart/colours.h" | grep -oE '[0-9]+$')
if [ -n "$(awk -F, -v m="$magenta" -v c="$cyan" '($2 == 1 && $4 != m) || ($2 == 0 && $4 != c)' <<<"$plan")" ]; then
    echo "the icons' colours are not the chart's (magenta $magenta high, cyan $cyan without)" >&2
    exit 1
fi
