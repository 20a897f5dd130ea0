# A real screen reader for the tests that hold what it says, sourced by them: Orca, at its
# defaults, on a virtual X server with a D-Bus session of its own. Its speech goes through
# speech-dispatcher to an output module that only writes the text it is given (no sound device);
# keys are real X key events (xdotool), so that Orca gets them first, as it does a person's.
#
#   orca_can_run TOOL...       exits 77, saying why, where Orca or a TOOL cannot run here
#   orca_start NAME COMMAND... a display, a bus, Orca, then COMMAND once Orca is ready; sets
#                              home, display, spoken (the file of what Orca says) and session
#   orca_stop                  ends them all, and waits until that Orca has gone
#   press KEY, also KEY        a key, whose answer starts now / adds to the last key's answer
#   heard TEXT [SECONDS], once TEXT, quiet, spoke_braille
#
# Only one runs at a time: an Orca does not start beside another of the same user, and one
# starting stops any other (the developer's own screen reader), so where one runs already the
# test skips. With KEEP set the test keeps its folder (the speech, and Orca's debug log) and says
# where.

orca_can_run() {
    local tool
    for tool in orca speech-dispatcher Xvfb xdotool dbus-run-session "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/install-deps test installs it)"; exit 77; }
    done
    orca_launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$orca_launcher" ] || { echo "SKIP: no AT-SPI bus launcher ($orca_launcher)"; exit 77; }
    if pgrep -u "$(id -u)" -x orca >/dev/null; then
        echo "SKIP: an Orca of this user is running, which this test's Orca would stop"
        exit 77
    fi
    scratch=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null; if [ -n "${KEEP:-}" ]; then echo "kept $scratch"; else rm -rf "$scratch"; fi' EXIT
}

orca_start() {
    local name=$1
    shift
    home=$scratch/$name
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
    said_before=0 last_key="the start"
    Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
    orca_xvfb=$!
    for ((i = 0; i < 50; ++i)); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    # The session: the accessibility bus, then Orca, then, once Orca is ready, the command.
    cat >"$home/session.sh" <<'SESSION'
launcher=$1 home=$2
shift 2
"$launcher" --launch-immediately >/dev/null 2>&1 &
timeout 20 gdbus wait --session org.a11y.Bus || exit 1
orca ${KEEP:+--debug-file "$home/orca.log"} >"$home/orca.out" 2>&1 &
echo $! >"$home/orca.pid"
# Ready once it has spoken its first words and its listeners stand in the AT-SPI registry, where
# a program starting learns which events to send.
for ((i = 0; i < 300; ++i)); do [ -s "$home/spoken.txt" ] && break; sleep 0.1; done
registry=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress)
registry=${registry#"('"}
registry=${registry%"',)"}
for ((i = 0; i < 300; ++i)); do
    gdbus call --address "$registry" --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/registry \
        --method org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null | grep -q "'Focus::'" && break
    sleep 0.1
done
"$@" >"$home/command.out" 2>&1 &
wait
SESSION
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run DISPLAY=$display GNOME_ACCESSIBILITY=1 \
        timeout 120 dbus-run-session -- bash "$home/session.sh" "$orca_launcher" "$home" "$@" &
    session=$!
}

orca_stop() {
    local orca_pid
    orca_pid=$(cat "$home/orca.pid" 2>/dev/null)
    kill $orca_pid "$session" "$orca_xvfb" 2>/dev/null
    # An Orca does not start beside another of the same user: the next run waits until this
    # one has gone.
    for ((i = 0; i < 100; ++i)); do
        [ -n "$orca_pid" ] && kill -0 "$orca_pid" 2>/dev/null || break
        sleep 0.1
    done
    pkill -f "$home/" 2>/dev/null
    wait "$session" 2>/dev/null
}

# What Orca said since the last key, its lines joined.
said_since_key() {
    tail -n "+$((said_before + 1))" "$spoken" | tr '\n' ' ' | tr -s ' '
}

# Says on stderr that Orca, after the last key, `$1`; and what it said.
orca_fault() {
    echo "$name_of_run: after $last_key Orca $1; it said:" >&2
    tail -n "+$((said_before + 1))" "$spoken" | sed 's/^/    /' >&2
    return 1
}

# Waits until what Orca said since the last key holds `text` (a fixed string), for at most
# `seconds`.
heard() {
    local text=$1 seconds=${2:-15}
    for ((i = 0; i < seconds * 10; ++i)); do
        # Read whole before grep, which ends at its first match: with pipefail, a writer still
        # writing would fail the pipeline with SIGPIPE.
        local said
        said=$(said_since_key)
        grep -qF -- "$text" <<<"$said" && return 0
        sleep 0.1
    done
    orca_fault "never said \"$text\""
}

# Holds that what Orca said since the last key holds `text` (a fixed string, in any case)
# exactly once: each change is said once, in one voice. Call it once Orca is quiet.
once() {
    local text=$1 count
    count=$(grep -oiF -- "$text" <<<"$(said_since_key)" | wc -l)
    [ "$count" = 1 ] || orca_fault "said \"$text\" $count times"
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

# Fails, saying where, if Orca spoke a braille cell or a box-drawing line: they reach the speech
# module as characters (the synthesizer would name them later), or as their names.
spoke_braille() {
    local cells='[\x{2800}-\x{28FF}\x{2500}-\x{257F}]|braille( [1-8])+\b'
    LC_ALL=C.UTF-8 grep -qP "$cells" "$spoken" || return 1
    echo "$name_of_run: Orca spoke braille or box-drawing characters:" >&2
    LC_ALL=C.UTF-8 grep -nP "$cells" "$spoken" | head -5 | sed 's/^/    /' >&2
}
