#!/usr/bin/env bash
# The page with a real screen reader (tests/orca_session.sh), in chromium and in Firefox ESR. The
# test holds what is spoken: the explanation on opening, the program's screen named when Tab
# reaches it, the keys given to the program there, each new screen, day, crossing of the red
# line, new plan and the end said exactly once, the whole plan's and Help's dialogs named as they
# open and Help's text read, the status line read as its text in browse mode, and no braille cell
# or box-drawing line spoken (as characters or by name).
#   usage: [KEEP=1] orca_test.sh PAGE_FOLDER [chromium|firefox]...
# It skips (status 77), saying why, where the machine cannot run Orca. One browser runs at a
# time: an accessibility bus can refuse a browser that starts while another registers.
set -uo pipefail
page=$1
shift
browsers=("$@")
[ ${#browsers[@]} -gt 0 ] || browsers=(chromium firefox)
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tests/orca_session.sh"
orca_can_run
failed=0

# One browser from Orca's defaults, its own home, bus, display and speech.
run_browser() {
    local browser=$1
    name_of_run=$browser
    local port=$((20000 + RANDOM % 20000))
    node "$here/tools/serve-page.mjs" "$page" "$port" >/dev/null 2>&1 &
    local server=$!
    local profile=$scratch/$browser/profile
    local open
    if [ "$browser" = chromium ]; then
        local sandbox=()
        [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)  # as root chromium starts only without it
        open=(chromium "${sandbox[@]}" --force-renderer-accessibility --no-first-run --disable-background-networking
              --disable-component-update --disable-sync "--user-data-dir=$profile" --window-size=1200,850
              "http://127.0.0.1:$port/")
    else
        mkdir -p "$profile"
        open=(firefox-esr --no-remote --profile "$profile" --width 1200 --height 850 "http://127.0.0.1:$port/")
    fi
    orca_start "$browser" "${open[@]}"
    last_key="the page's opening"
    local ok=0
    # Opening: Orca reads the page from the top, the explanation among it. From the top, Tab
    # reaches the program's screen first, which takes the keys; each screen, day, crossing of the
    # red line, new plan and the end is said once. Tab leaves the screen for the page's controls:
    # the whole plan, whose dialog is named as it opens and which Escape closes; Help, whose
    # dialog is named and whose text is read. In browse mode the status line is read as its text.
    # Escape still reaches the program there.
    heard "This program allows you to calculate whether a urine drug test will test positive for THC" 60 &&
        heard "Hit <ENTER> to continue" && quiet &&
        press ctrl+Home && quiet &&
        press Tab && quiet &&
        press Return && heard "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits." && quiet &&
        once "The chart. 1 got high today" &&
        press 1 && heard "Day 1: 100 %." && heard "7 days without smoke to the red line." && quiet &&
        once "Day 1: 100 %." && once "7 days without smoke to the red line." &&
        press 2 && heard "6 days without smoke to the red line." && quiet && once "Day 2: 90 %." &&
        press 2 && heard "Day 3: 81 %." && press 2 && heard "Day 4: 73 %." && press 2 && heard "Day 5: 66 %." &&
        press 2 && heard "Day 6: 59 %." && press 2 && heard "Day 7: 53 %." && quiet &&
        press 2 && heard "Day 8: 48 %" && quiet && once "Day 8: 48 %" && once "under the red line" &&
        press 3 && heard "A new plan: no day entered yet." && quiet && once "A new plan: no day entered yet." &&
        press 1 && heard "7 days without smoke to the red line." && quiet && once "Day 1: 100 %." &&
        press Tab && heard "Copy link" &&
        press Tab && press Tab && press Tab && heard "Whole plan" && quiet &&
        press Return && heard "Whole plan Quentorvallium: the whole plan, 9 days in 2 runs." && quiet &&
        once "Quentorvallium: the whole plan, 9 days in 2 runs." &&
        press Escape && heard "Whole plan" && quiet &&
        press Tab && press Tab && press Tab && heard "Help" && quiet &&
        press Return && heard "Help" && quiet && also Down && heard "Keys. Any key leaves the explanation screen." &&
        quiet && press Escape && heard "Help" && quiet &&
        press Escape && heard "The program has ended. Press a key to start again." && quiet &&
        once "The program has ended." &&
        press shift+Tab && press shift+Tab && press shift+Tab && press shift+Tab && press shift+Tab &&
        press shift+Tab && heard "Copy link" && quiet &&
        press Down && heard "The program has ended. Press a key to start again." || ok=1
    spoke_braille && ok=1
    kill "$server" 2>/dev/null
    orca_stop
    return $ok
}

# A browser that the accessibility bus refused to register is never heard of (Orca says nothing
# of the page): it is tried once more before its run counts as failed.
for browser in "${browsers[@]}"; do
    if run_browser "$browser"; then
        echo "$browser: ok"
    elif ! grep -q Quentorvallium "$spoken" && run_browser "$browser"; then
        echo "$browser: ok (at the second start)"
    else
        failed=1
    fi
done
exit $failed
