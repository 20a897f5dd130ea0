#!/usr/bin/env bash
# The terminal's words with a real screen reader (tests/orca_session.sh): the program run with
# --graphics words in xfce4-terminal, a VTE terminal that Orca reads, under openbox, which gives
# it the focus. The test holds what is spoken: the explanation's last line, the chart's keys with
# where the red line stands, each day once and among the first words after its key, the end,
# and no braille cell or box-drawing line (as characters or by name).
#   usage: [KEEP=1] orca_words_test.sh PROGRAM
# It skips (status 77), saying why, where the machine cannot run Orca or the terminal.
set -uo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")/../../.." && pwd)
source "$here/tests/orca_session.sh"
orca_can_run xfce4-terminal openbox
name_of_run=xfce4-terminal

# Holds that Orca's answer to the last key begins with `text`: it is among its first `words`
# words (a key's own name, which Orca echoes, comes before).
first_words() {
    local text=$1 words=$2 start
    start=$(said_since_key | tr -s ' ' '\n' | head -n "$words" | tr '\n' ' ')
    grep -qF -- "$text" <<<"$start" || orca_fault "did not say \"$text\" among its first $words words"
}

# Orca speaks what is written in the terminal that has the focus: the program starts at a first
# Return, once Orca is in the terminal, and the terminal stays after it, as with a shell.
printf 'read -rs\n"$1" --graphics words\nread -rs\n' >"$scratch/words.sh"
orca_start xfce4-terminal openbox --startup "xfce4-terminal --disable-server --hide-menubar -x bash $scratch/words.sh $program"
last_key="the terminal's opening"
ok=0
heard "Terminal" 60 && quiet &&
    press Return && heard "Hit <ENTER> to continue" && quiet &&
    press Return && heard "The red line is at 50 %." && quiet &&
    once "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits." &&
    press 1 && heard "7 days without smoke to the red line." && quiet &&
    first_words "Day 1: 100 %, high." 8 && once "Day 1: 100 %" &&
    press 2 && heard "6 days without smoke to the red line." && quiet &&
    first_words "Day 2: 90 %, no smoke." 8 && once "Day 2: 90 %" &&
    press 3 && heard "A new plan: no day entered yet." && quiet && once "A new plan" &&
    press Escape && heard "The program has ended." || ok=1
spoke_braille && ok=1
orca_stop
[ $ok = 0 ] && echo "xfce4-terminal: ok"
exit $ok
