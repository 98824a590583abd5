#!/usr/bin/env bash
# The program's own dialogs on a real X server: a driver opens each dialog in
# turn; this script photographs it, answers it with the keyboard and checks the
# answer the driver prints. Screenshots go to $QUILLOMAR_ARTIFACTS/dialogs.
set -euo pipefail

driver=${1:?usage: dialogs_e2e.sh path/to/dialog_driver}
work=$(mktemp -d)
artifacts=${QUILLOMAR_ARTIFACTS:-$work/artifacts}/dialogs
mkdir -p "$artifacts" "$work/home"
out=$work/driver.out
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- driver output:" >&2
    cat "$out" >&2 || true
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    exit 1
}

# Polls `command` every 0.1 s for up to `tries` tenths of a second.
wait_for() {
    local tries=$1
    shift
    for ((i = 0; i < tries; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# An X server of our own on a free display, and a window manager.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
wait_for 100 xdpyinfo || fail "no display $DISPLAY"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 50 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$driver" >"$out" 2>"$work/driver.err" &
driver_pid=$!
pids+=("$driver_pid")

previous=""
# Waits for dialog N to be on screen with the keyboard, and photographs it.
open_dialog() {
    local n=$1 window=""
    wait_for 200 grep -qx "open $n" "$out" || fail "dialog $n did not open"
    for ((i = 0; i < 100; i++)); do
        window=$(xdotool search --onlyvisible --pid "$driver_pid" 2>/dev/null | grep -vx "$previous" |
            tail -n1 || true)
        [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window for dialog $n"
    previous=$window
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    wait_for 50 test "$(xdotool getactivewindow 2>/dev/null)" = "$window" ||
        fail "dialog $n did not get the keyboard"
    sleep 0.3 # let it paint
    import -window root "$artifacts/dialog-$n.png"
}

expect_answer() {
    local n=$1 expected=$2
    wait_for 100 grep -q "^answer $n: " "$out" || fail "dialog $n gave no answer"
    local got
    got=$(grep "^answer $n: " "$out")
    [[ $got == "answer $n: $expected" ]] || fail "dialog $n: expected '$expected', got '${got#*: }'"
}

# 1: the standard alert, closed with Return.
open_dialog 1
xdotool key Return
expect_answer 1 "closed"

# 2: a name typed over the selected one, surrounded by blanks; Return accepts it.
open_dialog 2
xdotool type --delay 20 "  Tools  "
sleep 0.2
import -window root "$artifacts/dialog-2-typed.png"
xdotool key Return
expect_answer 2 "name=Tools"

# 3: an address typed into the empty field, then Escape: Cancel, the text kept.
open_dialog 3
xdotool type --delay 20 "example.org"
sleep 0.2
import -window root "$artifacts/dialog-3-typed.png"
xdotool key Escape
expect_answer 3 "1001 text=example.org"

# 4: the picture alert; Escape answers "Later".
open_dialog 4
xdotool key Escape
expect_answer 4 "1001"

wait_for 100 bash -c "! kill -0 $driver_pid" || fail "the driver did not end"
echo "dialogs e2e: all four dialogs answered; screenshots in $artifacts"
