# End-to-end harness, sourced by tests/e2e/test_*.sh, which CTest runs with the
# built program as $1 (and by dialogs_e2e.sh, run with its driver program):
#
#     source "$(dirname "$0")/harness.sh" "$@"
#
# It gives the test a virtual display (Xvfb on a free display) with a window
# manager (openbox) and a temporary home with its XDG folders and runtime
# folder, so that nothing of the real session is touched. Every process it
# starts is ended when the test exits; when the test fails, a screenshot of
# the display and every log are kept under $QUILLOMAR_ARTIFACTS/<test name>.

set -euo pipefail

E2E_PROGRAM=$(readlink -f "${1:?usage: $0 path/to/quillomar}")
E2E_NAME=$(basename "${BASH_SOURCE[1]:-e2e}" .sh)
E2E_ARTIFACTS=${QUILLOMAR_ARTIFACTS:-$PWD/artifacts}/$E2E_NAME
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillomar-e2e.XXXXXX")
E2E_LOGS=$E2E_TMP/logs
E2E_PIDS=()
E2E_STEP="setting up"
mkdir -p "$E2E_LOGS"
# Artifacts describe the latest run only.
rm -rf "$E2E_ARTIFACTS"

for tool in Xvfb openbox xdotool xprop import; do
    command -v "$tool" >/dev/null || {
        echo "e2e: $tool is missing; run scripts/install-deps.sh" >&2
        exit 1
    }
done

# A pause that starts no process: the polls below pause hundreds of times a
# test, and starting processes is most of what the tests' scripts cost. It
# waits for a line on a pipe of our own that nobody writes to.
mkfifo "$E2E_TMP/nap"
exec {E2E_NAP_FD}<>"$E2E_TMP/nap"
nap() { # seconds
    read -r -t "$1" -u "$E2E_NAP_FD" _ || true
}

# --- cleaning up ------------------------------------------------------------

e2e_ours() { # pid: whether the process is one this test started (its home is the test's,
    # or another home in the test's folder); a pid that ended and was reaped may belong to
    # another test's process by now
    tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | grep -q "^HOME=$E2E_TMP/home"
}

e2e_alive() { # pid: runs still; one that ended and waits to be reaped does not
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}
e2e_child() { # pid: a child of this script, whose exit status it can read
    local stat fields
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    read -r -a fields <<<"${stat##*) }"
    [[ ${fields[1]} == "$$" ]]
}

e2e_stop() { # pid [seconds]: ends one process of this test, gently first (waiting 5 s or
    # as asked); how it ended in E2E_STOPPED: its exit status, or "killed" when it outlived
    # the gentle request
    local pid=$1 i tenths=$((${2:-5} * 10)) child=0
    E2E_STOPPED=0
    # Another's child (one the autostart runner started) ends unread.
    e2e_child "$pid" && child=1
    if ! e2e_ours "$pid"; then
        # It ended already (or is not this test's): as it ended, when that can be read.
        if ((child)); then
            wait "$pid" 2>/dev/null || E2E_STOPPED=$?
        fi
        return 0
    fi
    kill -CONT "$pid" 2>/dev/null || true
    if kill -TERM "$pid" 2>/dev/null; then
        for ((i = 0; i < tenths; i++)); do
            e2e_alive "$pid" || break
            nap 0.1
        done
        e2e_alive "$pid" && kill -KILL "$pid" 2>/dev/null && E2E_STOPPED=killed
    fi
    local status=0
    if ((child)); then
        wait "$pid" 2>/dev/null || status=$?
    fi
    [[ $E2E_STOPPED == killed ]] || E2E_STOPPED=$status
    return 0
}

e2e_finish() {
    local status=$?
    trap - EXIT INT TERM
    if ((status != 0)); then
        echo "e2e: $E2E_NAME failed while $E2E_STEP; artifacts in $E2E_ARTIFACTS" >&2
        mkdir -p "$E2E_ARTIFACTS"
        [[ -n ${DISPLAY:-} ]] && screenshot failure >/dev/null 2>&1 || true
        cp -r "$E2E_LOGS"/. "$E2E_ARTIFACTS"/ 2>/dev/null || true
        for log in "$E2E_LOGS"/*.log; do
            [[ -s $log ]] || continue
            echo "--- $(basename "$log")" >&2
            tail -n 20 "$log" >&2
        done
    fi
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_stop "${E2E_PIDS[i]}"
    done
    rm -rf "$E2E_TMP"
    exit "$status"
}
trap e2e_finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- checks -----------------------------------------------------------------

step() { # text: what the test does now, named in the failure report
    E2E_STEP=$*
    echo "e2e: $*"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

wait_until() { # seconds command...: true once the command succeeds, false at the cap
    local cap=$1
    shift
    local deadline=$((SECONDS + cap))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        nap 0.1
    done
}

is_running() { e2e_alive "$1"; } # pid: alive, and not a zombie waiting to be reaped

wait_for_exit() { # pid seconds: true when the process ended within the cap
    local pid=$1 cap=$2
    wait_until "$cap" eval "! is_running $pid"
}

# --- the home ---------------------------------------------------------------

export HOME=$E2E_TMP/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$E2E_TMP/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Stay off the real session: its bus, its Wayland display, forced Qt platforms.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
export QT_QPA_PLATFORM=xcb
export LANG=C.UTF-8
# The program says when its hotkeys work (see wait_for_hotkeys).
# A click that put the panel away says so, for a panel gone when a step did not expect it.
export QT_LOGGING_RULES="quillomar.hotkeys.debug=true;quillomar.start.debug=true;quillomar.clicks.debug=true"

# --- no network -------------------------------------------------------------

# The programs under test run in a network namespace of their own with only
# the loopback (down), and with a resolver that asks the loopback, so that
# nothing they do leaves the machine. Each has a session of its own: no other
# test's process group, stopped job or terminal reaches it. The display and a
# session bus are reached through socket files (an abstract socket belongs to
# the namespace it was made in).
E2E_RESOLV=$E2E_TMP/resolv.conf
E2E_NSSWITCH=$E2E_TMP/nsswitch.conf
echo "nameserver 127.0.0.1" >"$E2E_RESOLV"
if [[ -r /etc/nsswitch.conf ]]; then
    # Names are looked up in the files and by the resolver only, never through
    # a daemon outside the namespace.
    sed 's/^hosts:.*/hosts: files dns/' /etc/nsswitch.conf >"$E2E_NSSWITCH"
else
    echo "hosts: files dns" >"$E2E_NSSWITCH"
fi
# Runs its arguments (as the same process) in a session of its own, off the
# network where the system allows a namespace; with E2E_LOOPBACK=1 the
# namespace's loopback is up, for servers started inside it. The namespace's root makes the
# mounts, then a namespace inside it gives the program the user's own ids
# back (a session bus checks them), where unshare can.
E2E_OFFLINE_RUN=$E2E_TMP/offline
cat >"$E2E_OFFLINE_RUN" <<EOF
#!/bin/sh
if [ "\$E2E_OFFLINE" = 1 ]; then
    exec setsid unshare -rnm sh -c 'mount --bind "\$1" /etc/resolv.conf &&
        mount --bind "\$2" /etc/nsswitch.conf &&
        { [ "\$E2E_LOOPBACK" != 1 ] || ip link set lo up; } && shift 2 &&
        if [ "\$E2E_OWN_IDS" = 1 ]; then
            exec unshare --map-user=$(id -u) --map-group=$(id -g) "\$@"
        fi && exec "\$@"' \\
        sh "$E2E_RESOLV" "$E2E_NSSWITCH" "\$@"
fi
exec setsid "\$@"
EOF
chmod +x "$E2E_OFFLINE_RUN"
export E2E_OFFLINE=0 E2E_OWN_IDS=0
if command -v unshare >/dev/null; then
    if E2E_OFFLINE=1 E2E_OWN_IDS=1 "$E2E_OFFLINE_RUN" true 2>/dev/null; then
        E2E_OFFLINE=1 E2E_OWN_IDS=1
    elif E2E_OFFLINE=1 "$E2E_OFFLINE_RUN" true 2>/dev/null; then
        E2E_OFFLINE=1
    fi
fi
((E2E_OFFLINE)) ||
    echo "e2e: this system refuses private network namespaces; website rows are left out"

start_session_bus() { # a session bus of the test's own, on a socket file; its address exported
    local bus=$E2E_TMP/bus
    mkdir -p "$bus"
    dbus-daemon --session --nofork --address="unix:dir=$bus" --print-address=1 \
        >"$E2E_LOGS/bus.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until 10 grep -q . "$E2E_LOGS/bus.log" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_LOGS/bus.log")
    export DBUS_SESSION_BUS_ADDRESS
}

# Website rows: kept where the program runs off the network, else left out.
e2e_rows() { # rows JSON
    if ((E2E_OFFLINE)); then
        printf '%s' "$1"
    else
        printf '%s' "$1" | sed -E 's#,?"https?://[^"]*"##g; s#\[,#[#g'
    fi
}

# The program's settings file.
SETTINGS_FILE=$XDG_CONFIG_HOME/Quillomar/com.corvanelabs.quillomar.plist
write_settings() { # key value...: written before the program starts; text values, but
    # customTabs takes the rows' JSON, stored as data the way the program stores it
    mkdir -p "$(dirname "$SETTINGS_FILE")"
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<plist version="1.0"><dict>'
        echo '<key>noTrayNoteShown</key><true/>'
        while (($#)); do
            if [[ $1 == customTabs ]]; then
                echo "<key>$1</key><data>$(e2e_rows "$2" | base64 -w0)</data>"
            else
                echo "<key>$1</key><string>$2</string>"
            fi
            shift 2
        done
        echo '</dict></plist>'
    } >"$SETTINGS_FILE"
}

# --- the display ------------------------------------------------------------

start_display() { # starts Xvfb on a free display and openbox on it
    step "starting the virtual display"
    local fifo=$E2E_TMP/displayfd
    rm -f "$fifo"
    mkfifo "$fifo"
    # No autorepeat: on a loaded machine xdotool can be put aside between a
    # key's press and its release for longer than the repeat delay, and the
    # server would type the key again ("12*12" became "12*122").
    Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp -noreset \
        -ardelay 30000 -arinterval 30000 3>"$fifo" >"$E2E_LOGS/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local number
    read -r -t 30 number <"$fifo" || fail "Xvfb did not start"
    export DISPLAY=:$number
    wait_until 30 xprop -root || fail "display $DISPLAY does not answer"
    # Openbox reads events that arrive while it starts but handles them only
    # at its next event: a window mapped then stays unmapped until something
    # else happens. Its start-up command runs once it is ready.
    rm -f "$E2E_TMP/openbox-ready"
    openbox --sm-disable --startup "touch $E2E_TMP/openbox-ready" \
        >"$E2E_LOGS/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until 30 test -e "$E2E_TMP/openbox-ready" || fail "openbox did not start"
    e2e_window_manager_runs || fail "openbox runs but manages no windows"
}

e2e_window_manager_runs() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# --- the program ------------------------------------------------------------

E2E_RUNS=0

# This desktop shows no tray icons, so a new home's first start would put up
# the note that says how to summon the program without one, over whatever the
# test does next: a home the test did not write is given that note as seen.
# E2E_TRAY_NOTE=1 keeps it for a test of the note itself.
settings_for_start() {
    ((${E2E_TRAY_NOTE:-0})) && return
    [[ -e $SETTINGS_FILE ]] && return
    mkdir -p "$(dirname "$SETTINGS_FILE")"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
        '<plist version="1.0"><dict><key>noTrayNoteShown</key><true/></dict></plist>' \
        >"$SETTINGS_FILE"
}

start_program() { # args...: starts the program in the background; its pid in PROGRAM_PID
    settings_for_start
    E2E_RUNS=$((E2E_RUNS + 1))
    PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS.log
    "$E2E_OFFLINE_RUN" "$E2E_PROGRAM" "$@" >"$PROGRAM_LOG" 2>&1 &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# Whether window $1 lies above window $2 in the window manager's stacking order.
stacked_above() {
    local order i=0 a=-1 b=-1 w
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    for w in $order; do
        ((w == $1)) && a=$i
        ((w == $2)) && b=$i
        i=$((i + 1))
    done
    ((a >= 0 && b >= 0 && a > b))
}

wait_for_hotkeys() { # the program started last sees the keyboard: its key tap is installed,
    # and its panel, made on the turn after, is ready to show at once
    wait_until 30 grep -q "the key tap is installed" "$PROGRAM_LOG" ||
        fail "the program's hotkeys did not start"
    wait_until 30 grep -q "^quillomar.start: panel built" "$PROGRAM_LOG" ||
        fail "the program's panel was not built"
}

# Both taps from one xdotool process: two processes, each started on a loaded
# machine, can leave more than the double-tap window between the taps.
# The four key events go out at once: the program times the taps by the X
# server's stamps, and pauses between them, slept by xdotool, stretch past the
# double tap's window on a loaded machine.
double_tap_alt() { xdotool key --delay 0 alt alt; }
# The program started last (or the one given): its panel, which is its first
# visible window that the window manager manages. Its own override-redirect
# windows (the launch animation, menus) are not the panel, and a search lists
# them first, as children of the root.
panel_window() { # [pid]
    local clients w hex
    clients=" $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed 's/^.*# //; s/,//g') " || clients=
    for w in $(visible_windows "${1:-$PROGRAM_PID}"); do
        printf -v hex '0x%x' "$w"
        if [[ $clients == *" $hex "* ]]; then
            echo "$w"
            return 0
        fi
    done
}
has_keyboard() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; } # window
# The last line of a log that starts with the prefix, or with "after" what
# follows the prefix; nothing when none does. One process, where the tests'
# polls would start three.
last_line() { # log prefix [after]
    awk -v p="$2" -v after="${3:-}" 'index($0, p) == 1 { l = $0; f = 1 }
        END { if (f) print after ? substr(l, length(p) + 1) : l }' "$1"
}
# The last text of its status line (logged under quillomar.status).
status() { last_line "$PROGRAM_LOG" 'quillomar.status: status ' after; }
# The search bar's last state as logged (quillomar.search), and the text in it.
last_search() { last_line "$PROGRAM_LOG" 'quillomar.search: search '; }
search_text() {
    local line
    line=$(last_search)
    printf '%s\n' "${line##* text=}"
}
summon() { # the panel in PANEL, once it has the keyboard: the window manager maps
    # a window before it gives it the focus, and keys typed in between go to the
    # window that had it
    double_tap_alt
    wait_until 10 eval '[[ -n $(panel_window) ]]' || fail "a double tap of Alt did not bring the panel up"
    PANEL=$(panel_window)
    wait_until 10 has_keyboard "$PANEL" ||
        fail "the panel shows without the keyboard, which is at $(xdotool getwindowfocus 2>&1)"
}
press() { xdotool key --clearmodifiers "$@"; }
typed() { xdotool type --delay 40 --clearmodifiers "$1"; }
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
# The xclocks started from the desktop entry $CLOCK_ENTRY, one pid a line.
our_clocks() {
    local pid
    for pid in $(pgrep -x xclock || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
            grep -qx "GIO_LAUNCHED_DESKTOP_FILE=$CLOCK_ENTRY" && echo "$pid"
    done
}
clock_count() { our_clocks | wc -l; }

plist_value() { # file key: the text of the key's (last) string, real or data value, or the tag
    # of a true or false
    plistutil -i "$1" -f xml 2>/dev/null | tr -d '\n\t' |
        sed -n -e "s|.*<key>$2</key>[[:space:]]*<\([a-z]*\)/>.*|\1|p" \
            -e "s|.*<key>$2</key>[[:space:]]*<[a-z]*>\([^<]*\)</[a-z]*>.*|\1|p"
}
stored_rows() { plist_value "$SETTINGS_FILE" customTabs | base64 -d 2>/dev/null; } # their JSON
row_hidden() { stored_rows | grep -q "\"name\":\"$1\"[^}]*\"hidden\":true"; } # name
games_and_work() { # two rows of a file each in ~/Docs, Games and Work: their JSON in ROWS
    DOCS=$HOME/Docs
    mkdir -p "$DOCS"
    printf 'a\n' >"$DOCS/chess.txt"
    printf 'b\n' >"$DOCS/notes.txt"
    ROWS=$(printf '[{"name":"Games","paths":["%s"]},{"name":"Work","paths":["%s"]}]' \
        "$DOCS/chess.txt" "$DOCS/notes.txt")
}

spoken_setup() { # spoken_wav tool...: for the speech tests: the tools and the English model
    # checked, the voice logs on, SPOKEN_WAV and a folder for the WAV files in SPEECH
    local tool
    for tool in espeak-ng plistutil "${@:2}"; do
        command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
    done
    [[ -f /usr/share/pocketsphinx/model/en-us/en-us/mdef ]] ||
        fail "pocketsphinx-en-us is missing; run scripts/install-deps.sh"
    export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true;quillomar.voice.debug=true;quillomar.ui.debug=true"
    SPOKEN_WAV=$1
    SPEECH=$E2E_TMP/speech
    mkdir -p "$SPEECH"
}
voice_settings() { # the rows of ROWS with Voice Commands on: a true value, which
    # write_settings cannot write
    mkdir -p "$(dirname "$SETTINGS_FILE")"
    cat >"$SETTINGS_FILE" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>customTabs</key><data>$(e2e_rows "$ROWS" | base64 -w0)</data>
<key>voiceCommands</key><true/>
<key>noTrayNoteShown</key><true/>
</dict></plist>
EOF
}

run_program() { # seconds args...: runs the program to its end; its exit status in PROGRAM_STATUS
    local cap=$1
    shift
    settings_for_start
    E2E_RUNS=$((E2E_RUNS + 1))
    PROGRAM_STATUS=0
    timeout -k 5 "$cap" "$E2E_OFFLINE_RUN" "$E2E_PROGRAM" "$@" \
        >"$E2E_LOGS/program-$E2E_RUNS.log" 2>&1 || PROGRAM_STATUS=$?
}

stop_program() { # pid: ends the program as the desktop would; it must end at once and well.
    # A failure at its end (in the instrumented build, a leak found as it quits) fails the test;
    # a driver without a handler for the request ends by it (143), which is well too.
    # The leak check at the end of an instrumented program can take seconds on a busy machine.
    e2e_stop "$1" 30
    [[ $E2E_STOPPED == killed ]] && fail "the program did not end when asked to"
    [[ $E2E_STOPPED == 0 || $E2E_STOPPED == 143 ]] ||
        fail "the program ended with status $E2E_STOPPED when asked to end"
}

# A driver program reads commands from a pipe kept open on descriptor 7 and
# answers on its log: "ready" once it listens, then a line per answer.
DRIVER_IN=$E2E_TMP/driver.in
start_driver() { # args...: starts $E2E_PROGRAM as the driver
    rm -f "$DRIVER_IN"
    mkfifo "$DRIVER_IN"
    E2E_RUNS=$((E2E_RUNS + 1))
    DRIVER_LOG=$E2E_LOGS/driver-$E2E_RUNS.log
    "$E2E_OFFLINE_RUN" "$E2E_PROGRAM" "$@" <"$DRIVER_IN" >"$DRIVER_LOG" 2>&1 &
    DRIVER_PID=$!
    E2E_PIDS+=("$DRIVER_PID")
    exec 7>"$DRIVER_IN"
    wait_until 20 grep -qx ready "$DRIVER_LOG" || fail "the driver did not start"
}
stop_driver() {
    echo quit >&7
    wait_for_exit "$DRIVER_PID" 20 || fail "the driver did not end"
    exec 7>&-
}
tell() { echo "$1" >&7; }
# Asks a panel driver to show the panel: its window, place and size in PANEL
# PANEL_X PANEL_Y PANEL_W PANEL_H, once it is viewable and stands where it was
# shown. Until the window manager has placed a new window, the X server keeps
# it at the origin, and the screen points the driver reports for its controls
# are then off.
show_placed() {
    local answer
    answer=$(ask show shown)
    read -r PANEL PANEL_X PANEL_Y PANEL_W PANEL_H <<<"$answer"
    wait_until 10 is_mapped "$PANEL" || fail "the panel is not mapped"
    wait_until 10 stands_at "$PANEL" "$PANEL_X" "$PANEL_Y" ||
        fail "the panel does not stand at $PANEL_X $PANEL_Y"
}
count() { grep -c "^$1" "$DRIVER_LOG" || true; }
last() { last_line "$DRIVER_LOG" "$1"; }
ask() { # command answer-word: sends the command and prints the fields of its new answer
    local word=$2 before
    before=$(count "$word ")
    tell "$1"
    wait_until 10 eval '(( $(count "$word ") > before ))' || fail "no answer to $1"
    last_line "$DRIVER_LOG" "$word " after
}
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
stands_at() { # window x y: the window's top-left corner is at that point of the screen
    xwininfo -id "$1" 2>/dev/null | awk -v x="$2" -v y="$3" '
        /Absolute upper-left X:/ { ax = $NF }
        /Absolute upper-left Y:/ { ay = $NF }
        END { exit !(ax == x && ay == y) }'
}

find_windows() { # xdotool search's arguments: the windows found, one id a line (maybe none)
    # xdotool gives up with BadWindow when a window it has listed is destroyed
    # before it reads it (menus, tooltips and starting programs come and go):
    # such a walk of the tree is asked again until one completes.
    local out errors=$E2E_TMP/find-windows.$BASHPID.err said i
    for ((i = 0; i < 50; i++)); do
        out=$(xdotool search "$@" 2>"$errors") || true
        said=
        read -r -d '' said <"$errors" || true
        [[ $said == *BadWindow* ]] || break
    done
    [[ -z $out ]] || printf '%s\n' "$out"
}

# The first line a command prints, nothing when it prints none. Read whole, not
# through `| head -n1`: head leaves at its first line, and a command still
# writing (bash's printf writes each line by itself) then ends by SIGPIPE,
# which pipefail makes a failure of the caller.
first_of() { # command...
    local out
    out=$("$@") || return
    [[ -z $out ]] || printf '%s\n' "${out%%$'\n'*}"
}

visible_windows() { # pid: the program's visible windows, one id a line
    find_windows --onlyvisible --pid "$1"
}

wait_for_window() { # pid seconds: the first visible window of the process, in WINDOW
    local pid=$1 cap=$2
    wait_until "$cap" eval "[[ -n \$(visible_windows $pid) ]]" || return 1
    WINDOW=$(first_of visible_windows "$pid")
}

send_keys() { # window keys...: e.g. send_keys "$WINDOW" Return
    local window=$1
    shift
    # Typed through the XTEST extension into the activated window: events sent
    # to a window id directly are refused once that window has been replaced.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers "$@"
}

type_text() { # text: typed into the focused window
    xdotool type --delay 30 --clearmodifiers "$1"
}

# The whole display as a PNG file, by the tests' own grabber where CTest names
# it (about half of import's processor time), else by ImageMagick's import.
grab_screen() { # file
    if [[ -n ${E2E_SCREEN_GRAB:-} ]]; then
        "$E2E_SCREEN_GRAB" "$1"
    else
        import -display "$DISPLAY" -window root "$1"
    fi
}
screenshot() { # name: keeps the whole display as <name>.png among the artifacts
    [[ -d $E2E_ARTIFACTS ]] || mkdir -p "$E2E_ARTIFACTS"
    grab_screen "$E2E_ARTIFACTS/$1.png"
    echo "$E2E_ARTIFACTS/$1.png"
}

pixels_of() { # file colour [distance]: pixels within the distance (6% unless given) of the colour
    convert "$1" -alpha off -fuzz "${3:-6%}" -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

# Where the program's controls are: with the logging category quillomar.ui on
# (set before the program starts: without it SIGUSR1 ends the program), the
# program answers SIGUSR1 with its open menus ("menu <title>") and their items
# (an enabled one that opens a submenu also as "submenu"), its buttons,
# labels, texts (by their first line), list entries, palette swatches and the
# panel's shown tiles (named "<row>|<tile>|<file>", the file empty for a tile
# of none), a line each, "<kind> <x> <y> <name>" (screen points), between
# "begin N" and "end N".
# The log is read on from where the last report ended, through a descriptor
# kept open for it: a report starts no process and rereads nothing (tests ask
# for hundreds).
declare -A E2E_LOG_FDS=()
ui_report() { # pid log: the program's report of now, in UI_REPORT
    local pid=$1 log=$2 fd line part= n= report= deadline=$((SECONDS + 10))
    fd=${E2E_LOG_FDS[$log]:-}
    if [[ -z $fd ]]; then
        exec {fd}<"$log"
        E2E_LOG_FDS[$log]=$fd
    fi
    # What the log holds so far is not this report's.
    while IFS= read -r -u "$fd" line; do :; done
    kill -USR1 "$pid"
    while :; do
        if ! IFS= read -r -u "$fd" line; then
            # The end of what is written so far, maybe inside a line.
            part+=$line
            ((SECONDS < deadline)) || fail "the program did not report its controls"
            nap 0.05
            continue
        fi
        line=$part$line
        part=
        if [[ -z $n ]]; then
            [[ $line == 'quillomar.ui: begin '* ]] || continue
            n=${line#quillomar.ui: begin }
        fi
        report+=${line#quillomar.ui: }$'\n'
        [[ $line != "quillomar.ui: end $n" ]] || break
    done
    UI_REPORT=${report%$'\n'}
}
ui_point() { # kind name: "x y" of the first control of that kind and name (an extended
    # regular expression matching the whole name) in UI_REPORT; nothing when none is
    awk -v kind="$1" -v pattern="^($2)\$" '$1 == kind {
        name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name)
        if (name ~ pattern) { print $2, $3; exit }
    }' <<<"$UI_REPORT"
}
ui_click() { # pid log kind name [xdotool key to hold]: clicks the control once the program
    # shows it; fails when it does not within 10 s
    local pid=$1 log=$2 kind=$3 name=$4 hold=${5:-} at deadline=$((SECONDS + 10))
    while :; do
        ui_report "$pid" "$log"
        at=$(ui_point "$kind" "$name")
        [[ -n $at ]] && break
        ((SECONDS < deadline)) || fail "no $kind \"$name\" is shown"
        nap 0.2
    done
    xdotool mousemove ${at% *} ${at#* }
    if [[ -n $hold ]]; then
        xdotool keydown "$hold" click 1 keyup "$hold"
    else
        xdotool click 1
    fi
}
