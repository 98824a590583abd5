#!/usr/bin/env bash
# The panel window on a real X server: with an xmessage window in front, the
# driver shows the panel and dismisses it, under openbox and then without any
# window manager, and once more at a scale factor of 2. Screenshots are kept
# under $QUILLOMAR_ARTIFACTS/panel_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xmessage >/dev/null || fail "xmessage is missing; run scripts/install-deps.sh"

start_display
OPENBOX_PID=${E2E_PIDS[-1]}

step "opening the window the user works in"
xmessage -geometry 300x80+40+40 "the previous window" >"$E2E_LOGS/xmessage.log" 2>&1 &
E2E_PIDS+=($!)
XMESSAGE_PID=$!
# xmessage names no pid on its window: find it by its class.
xmessage_window() { xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n1; }
wait_until 20 eval '[[ -n $(xmessage_window) ]]' || fail "xmessage did not show"
PREVIOUS=$(xmessage_window)
xdotool windowactivate --sync "$PREVIOUS" >/dev/null 2>&1 || true

DRIVER_IN=$E2E_TMP/driver.in
start_driver() { # args...: the driver reads commands from a pipe kept open here
    rm -f "$DRIVER_IN"
    mkfifo "$DRIVER_IN"
    E2E_RUNS=$((E2E_RUNS + 1))
    DRIVER_LOG=$E2E_LOGS/driver-$E2E_RUNS.log
    "$E2E_PROGRAM" "$@" <"$DRIVER_IN" >"$DRIVER_LOG" 2>&1 &
    DRIVER_PID=$!
    E2E_PIDS+=("$DRIVER_PID")
    exec 7>"$DRIVER_IN"
    wait_until 20 grep -qx ready "$DRIVER_LOG" || fail "the driver did not start"
}
tell() { echo "$1" >&7; }
lines() { grep -c "^$1" "$DRIVER_LOG" || true; }

active_window() { # the active window with a window manager, else the focus
    if [[ -n ${NO_WM:-} ]]; then
        xdotool getwindowfocus 2>/dev/null
    else
        xdotool getactivewindow 2>/dev/null
    fi
}
is_active() { [[ $(active_window) == "$1" ]]; }
is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }

show_and_check() { # name
    local name=$1 before
    step "$name: showing the panel"
    before=$(lines shown)
    tell show
    wait_until 10 eval '(( $(lines shown) > before ))' || fail "no answer to show"
    read -r _ PANEL X Y W H < <(grep '^shown' "$DRIVER_LOG" | tail -n1)
    wait_until 10 is_mapped "$PANEL" || fail "the panel is not mapped"
    local states
    states=$(xprop -id "$PANEL" _NET_WM_STATE)
    for state in ABOVE SKIP_TASKBAR SKIP_PAGER; do
        [[ -n ${NO_WM:-} ]] && break # nobody turns the hints into states
        grep -q "_NET_WM_STATE_$state" <<<"$states" || fail "$name: no $state in: $states"
    done
    xprop -id "$PANEL" _NET_WM_DESKTOP | grep -q 4294967295 || fail "$name: not on every desktop"
    wait_until 10 is_active "$PANEL" || fail "$name: the panel did not get the keyboard"
    sleep 0.3 # let it paint
    screenshot "$name-shown" >/dev/null
    step "$name: a key reaches the rows view"
    before=$(lines "key Right")
    xdotool key Right
    wait_until 10 eval '(( $(lines "key Right") > before ))' || fail "$name: the key did not arrive"
}

dismiss_and_check() { # name
    local name=$1
    step "$name: dismissing the panel"
    tell dismiss
    wait_until 10 eval '! is_mapped $PANEL' || fail "$name: the panel is still mapped"
    wait_until 10 is_active "$PREVIOUS" || fail "$name: the previous window is not active again"
    screenshot "$name-dismissed" >/dev/null
}

start_driver
show_and_check openbox
# Centred in the work area (the whole screen here), in points.
(( X == (1440 - W) / 2 || X == (1440 - W + 1) / 2 )) || fail "not centred across: x $X w $W"
(( Y == (900 - H) / 2 || Y == (900 - H + 1) / 2 )) || fail "not centred down: y $Y h $H"
dismiss_and_check openbox

step "stopping the window manager"
e2e_stop "$OPENBOX_PID"
NO_WM=1
xdotool windowfocus --sync "$PREVIOUS" >/dev/null 2>&1 || true
wait_until 10 is_active "$PREVIOUS" || fail "could not focus the xmessage window"
show_and_check no-wm
dismiss_and_check no-wm
tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"

step "scale factor 2"
QT_SCALE_FACTOR=2 start_driver
show_and_check scale-2
# The panel keeps its size in points: twice the pixels.
read -r _ _ PX PY PW PH < <(xwininfo -id "$PANEL" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print "x x 0 0",w,h}')
(( PW == 2 * W )) || fail "scale 2: $PW pixels wide for $W points"
dismiss_and_check scale-2
tell quit
step "done: screenshots in $E2E_ARTIFACTS"
