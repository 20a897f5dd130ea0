#!/usr/bin/env bash
# The page with a real screen reader: Orca, at its defaults, on a virtual X server with a D-Bus
# session of its own, in chromium and in Firefox ESR. Its speech goes through speech-dispatcher
# to an output module that only writes the text it is given (no sound device); keys are real X
# key events (xdotool), so that Orca gets them first, as it does a person's. The test holds what
# is spoken: the explanation on opening, the program's screen named when Tab reaches it, the keys
# given to the program there, each new screen, day, crossing of the red line, new plan and the
# end said exactly once, the whole plan's and Help's dialogs named as they open and Help's text
# read, the status line read as its text in browse mode, and no braille cell or box-drawing line
# spoken (as characters or by name).
#   usage: [KEEP=1] orca_test.sh PAGE_FOLDER [chromium|firefox]...
# It skips (status 77), saying why, where the machine cannot run Orca. With KEEP set it keeps
# its folder (the speech, and Orca's debug log) and says where. One browser runs at a time:
# Orca must not start while another of the same user runs, and an accessibility bus can refuse
# a browser that starts while another registers. Where an Orca of the same user runs already,
# it skips, as its own Orca would stop that one.
set -uo pipefail
page=$1
shift
browsers=("$@")
[ ${#browsers[@]} -gt 0 ] || browsers=(chromium firefox)
for tool in orca speech-dispatcher Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/install-deps test installs it)"; exit 77; }
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "SKIP: no AT-SPI bus launcher ($launcher)"; exit 77; }
# Orca stops any other Orca of the same user as it starts: where one runs (the developer's own
# screen reader), the test leaves it be.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: an Orca of this user is running, which this test's Orca would stop"
    exit 77
fi
here=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; if [ -n "${KEEP:-}" ]; then echo "kept $scratch"; else rm -rf "$scratch"; fi' EXIT
failed=0

# Waits until what Orca said since the last key holds `text` (a fixed string), for at most
# `seconds`.
heard() {
    local text=$1 seconds=${2:-15}
    for ((i = 0; i < seconds * 10; ++i)); do
        # Read whole before grep, which ends at its first match: with pipefail, a writer still
        # writing would fail the pipeline with SIGPIPE.
        local said
        said=$(tail -n "+$((said_before + 1))" "$spoken" | tr '\n' ' ' | tr -s ' ')
        grep -qF -- "$text" <<<"$said" && return 0
        sleep 0.1
    done
    echo "$browser: after $last_key Orca never said \"$text\"; it said:" >&2
    tail -n "+$((said_before + 1))" "$spoken" | sed 's/^/    /' >&2
    return 1
}

# Holds that what Orca said since the last key holds `text` (a fixed string, in any case)
# exactly once: each change to the plan is said once, in one voice. Call it once Orca is quiet.
once() {
    local text=$1 said count
    said=$(tail -n "+$((said_before + 1))" "$spoken" | tr '\n' ' ' | tr -s ' ')
    count=$(grep -oiF -- "$text" <<<"$said" | wc -l)
    [ "$count" = 1 ] && return 0
    echo "$browser: after $last_key Orca said \"$text\" $count times; it said:" >&2
    tail -n "+$((said_before + 1))" "$spoken" | sed 's/^/    /' >&2
    return 1
}

# Waits until Orca has said nothing new for a second (it has read what it was reading).
quiet() {
    local lines=-1
    for ((i = 0; i < 300; ++i)); do
        local now
        now=$(wc -l <"$spoken")
        [ "$now" = "$lines" ] && return 0
        lines=$now
        sleep 1
    done
}

# Presses `key` as a person would, what Orca says from then on being its answer.
press() {
    said_before=$(wc -l <"$spoken")
    last_key=$1
    also "$1"
}

# Presses `key`, what Orca says from then on adding to its answer to the last key pressed.
also() {
    DISPLAY=$display xdotool key "$1"
}

# One browser from Orca's defaults, its own home, bus, display and speech.
run_browser() {
    browser=$1
    local home=$scratch/$browser
    mkdir -p "$home/config/speech-dispatcher/modules" "$home/run"
    chmod 700 "$home/run"
    spoken=$home/spoken.txt
    : >"$spoken"
    cat >"$home/config/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "libao"
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
LanguageDefaultModule "en" "record"
CONF
    cat >"$home/config/speech-dispatcher/modules/record.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $spoken"
GenericCmdDependency "printf"
AddVoice "en" "MALE1" "none"
GenericLanguage "en" "en" "utf-8"
CONF
    display=:$((70 + RANDOM % 200))
    said_before=0 last_key="the page's opening"
    Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    for ((i = 0; i < 50; ++i)); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    local port=$((20000 + RANDOM % 20000))
    node "$here/tools/serve-page.mjs" "$page" "$port" >/dev/null 2>&1 &
    local server=$!
    local open
    if [ "$browser" = chromium ]; then
        local sandbox=""
        [ "$(id -u)" = 0 ] && sandbox=--no-sandbox  # as root chromium starts only without it
        open="chromium $sandbox --force-renderer-accessibility --no-first-run --disable-background-networking \
--disable-component-update --disable-sync --user-data-dir=$home/profile --window-size=1200,850 \
http://127.0.0.1:$port/"
    else
        mkdir -p "$home/profile"
        open="firefox-esr --no-remote --profile $home/profile --width 1200 --height 850 http://127.0.0.1:$port/"
    fi
    # The session: the accessibility bus, then Orca, then, once Orca is ready, the browser.
    cat >"$home/session.sh" <<'SESSION'
launcher=$1 home=$2 open=$3
"$launcher" --launch-immediately >/dev/null 2>&1 &
timeout 20 gdbus wait --session org.a11y.Bus || exit 1
orca ${KEEP:+--debug-file "$home/orca.log"} >"$home/orca.out" 2>&1 &
echo $! >"$home/orca.pid"
# Ready once it has spoken its first words and its listeners stand in the AT-SPI registry, where
# a browser starting learns which events to send.
for ((i = 0; i < 300; ++i)); do [ -s "$home/spoken.txt" ] && break; sleep 0.1; done
registry=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress)
registry=${registry#"('"}
registry=${registry%"',)"}
for ((i = 0; i < 300; ++i)); do
    gdbus call --address "$registry" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry \
        --method org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null | grep -q "'Focus::'" && break
    sleep 0.1
done
$open >"$home/browser.out" 2>&1 &
wait
SESSION
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run DISPLAY=$display GNOME_ACCESSIBILITY=1 \
        timeout 120 dbus-run-session -- bash "$home/session.sh" "$launcher" "$home" "$open" &
    local session=$!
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
    # Braille cells and box-drawing lines reach the speech module as characters (the synthesizer
    # would name them later), or as their names.
    if LC_ALL=C.UTF-8 grep -qP '[\x{2800}-\x{28FF}\x{2500}-\x{257F}]|braille( [1-8])+\b' "$spoken"; then
        echo "$browser: Orca spoke braille or box-drawing characters:" >&2
        LC_ALL=C.UTF-8 grep -nP '[\x{2800}-\x{28FF}\x{2500}-\x{257F}]|braille( [1-8])+\b' "$spoken" | head -5 | sed 's/^/    /' >&2
        ok=1
    fi
    local orca_pid
    orca_pid=$(cat "$home/orca.pid" 2>/dev/null)
    kill $orca_pid "$session" "$server" "$xvfb" 2>/dev/null
    # An Orca does not start beside another of the same user: the next run waits until this
    # one has gone.
    for ((i = 0; i < 100; ++i)); do
        [ -n "$orca_pid" ] && kill -0 "$orca_pid" 2>/dev/null || break
        sleep 0.1
    done
    pkill -f "$home/profile" 2>/dev/null
    wait "$session" 2>/dev/null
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
