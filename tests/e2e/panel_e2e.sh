#!/usr/bin/env bash
# The panel window on a real X server: with an xmessage window in front, the
# driver shows the panel and dismisses it, under openbox and then without any
# window manager, and once more at a scale factor of 2. Under openbox, a panel
# lowered to the normal level stays behind the window in front, and a right
# sidebar fills the screen's right edge and follows its dragged edge handle.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/panel_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xmessage >/dev/null || fail "xmessage is missing; run scripts/install-deps.sh"

start_display
OPENBOX_PID=${E2E_PIDS[-1]}

step "opening the window the user works in"
xmessage -geometry 300x80+40+40 "the previous window" >"$E2E_LOGS/xmessage.log" 2>&1 &
E2E_PIDS+=($!)
XMESSAGE_PID=$!
# xmessage names no pid on its window: find it by its class.
xmessage_window() { first_of find_windows --onlyvisible --class Xmessage 2>/dev/null; }
wait_until 20 eval '[[ -n $(xmessage_window) ]]' || fail "xmessage did not show"
PREVIOUS=$(xmessage_window)
xdotool windowactivate --sync "$PREVIOUS" >/dev/null 2>&1 || true


active_window() { # the active window with a window manager, else the focus
    if [[ -n ${NO_WM:-} ]]; then
        xdotool getwindowfocus 2>/dev/null
    else
        xdotool getactivewindow 2>/dev/null
    fi
}
is_active() { [[ $(active_window) == "$1" ]]; }

show_and_check() { # name
    local name=$1 before
    step "$name: showing the panel"
    before=$(count shown)
    tell show
    wait_until 10 eval '(( $(count shown) > before ))' || fail "no answer to show"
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
    step "$name: a key reaches the rows view"
    before=$(count "key Right")
    xdotool key Right
    wait_until 10 eval '(( $(count "key Right") > before ))' || fail "$name: the key did not arrive"
    # The panel has handled its exposure, which came before the key: it is drawn.
    screenshot "$name-shown" >/dev/null
}

dismiss_and_check() { # name
    local name=$1
    step "$name: dismissing the panel"
    tell dismiss
    wait_until 10 eval '! is_mapped $PANEL' || fail "$name: the panel is still mapped"
    wait_until 10 is_active "$PREVIOUS" || fail "$name: the previous window is not active again"
    screenshot "$name-dismissed" >/dev/null
}

has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "_NET_WM_STATE_$2"; }
answer() { # command reply: tells the driver and waits for its reply line
    local before reply=$2
    before=$(count "$reply")
    tell "$1"
    wait_until 10 eval '(( $(count "$reply") > before ))' || fail "no answer to $1"
}
quit_driver() {
    tell quit
    wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
}

start_driver
show_and_check openbox
# Centred in the work area (the whole screen here), in points.
(( X == (1440 - W) / 2 || X == (1440 - W + 1) / 2 )) || fail "not centred across: x $X w $W"
(( Y == (900 - H) / 2 || Y == (900 - H + 1) / 2 )) || fail "not centred down: y $Y h $H"
dismiss_and_check openbox

step "lowered to the normal level, the panel stays there"
show_and_check lowered
has_state "$PANEL" ABOVE || fail "the shown panel does not float"
answer lower lowered
wait_until 10 eval '! has_state $PANEL ABOVE' || fail "the lowered panel still floats"
# Another window now comes in front of it, and stays in front after the panel
# is laid out again.
xdotool windowactivate --sync "$PREVIOUS" >/dev/null 2>&1 || true
wait_until 10 stacked_above "$PREVIOUS" "$PANEL" || fail "the xmessage window did not come over the lowered panel"
answer reload reloaded
answer state state
has_state "$PANEL" ABOVE && fail "laying the lowered panel out made it float again"
stacked_above "$PREVIOUS" "$PANEL" || fail "laying the lowered panel out brought it forward"
is_mapped "$PANEL" || fail "the lowered panel was hidden"
screenshot lowered >/dev/null
# Showing it again restores the floating level.
answer show shown
wait_until 10 eval 'has_state $PANEL ABOVE' || fail "showing the panel again did not make it float"
wait_until 10 stacked_above "$PANEL" "$PREVIOUS" || fail "the panel shown again is not in front"
dismiss_and_check lowered
quit_driver

step "a right sidebar: a full-height strip at the right edge"
start_driver --sidebar Right
show_and_check sidebar
# 10 points from the screen's edges.
((X + W == 1430 && Y == 10 && H == 880)) || fail "not a full-height strip at the right edge: $X $Y $W $H"
sidebar_state() {
    answer state state
    read -r _ ACROSS _ _ PW _ HX HY HW HH < <(grep '^state' "$DRIVER_LOG" | tail -n1)
}
sidebar_state
((HW > 0 && HH > 0)) || fail "no edge handle"
((HX <= X + 1 && HX + HW >= X - 1)) || fail "the edge handle is not on the inner edge: $HX for $X"
TILE=$(((PW - 41) / ACROSS))
start_across=$ACROSS
drag_handle() { # to screen x, from the middle of the handle
    xdotool mousemove $((HX + HW / 2)) $((HY + HH / 2)) mousedown 1
    xdotool mousemove $((HX + HW / 2 - 4)) $((HY + HH / 2))
    xdotool mousemove "$1" $((HY + HH / 2)) mouseup 1
}
# The first press into the inactive panel drags already.
xdotool windowactivate --sync "$PREVIOUS" >/dev/null 2>&1 || true
wait_until 10 is_active "$PREVIOUS" || fail "could not activate the xmessage window"
step "sidebar: dragging the handle two icons outwards"
drag_handle $((X - 2 * TILE))
wait_until 10 eval 'sidebar_state; ((ACROSS == start_across + 2))' ||
    fail "dragging two icons out gave $ACROSS icons across, from $start_across"
read -r _ _ X Y W H _ < <(grep '^state' "$DRIVER_LOG" | tail -n1)
((X + W == 1430 && H == 880)) || fail "the wider sidebar left the right edge: $X $W $H"
screenshot sidebar-wider >/dev/null
step "sidebar: dragging the handle one icon back"
drag_handle $((X + TILE))
wait_until 10 eval 'sidebar_state; ((ACROSS == start_across + 1))' ||
    fail "dragging one icon back gave $ACROSS icons across"
screenshot sidebar-narrower >/dev/null
answer dismiss dismissed
quit_driver

step "stopping the window manager"
e2e_stop "$OPENBOX_PID"
NO_WM=1
xdotool windowfocus --sync "$PREVIOUS" >/dev/null 2>&1 || true
wait_until 10 is_active "$PREVIOUS" || fail "could not focus the xmessage window"
start_driver
show_and_check no-wm
dismiss_and_check no-wm
quit_driver

step "scale factor 2"
QT_SCALE_FACTOR=2 start_driver
show_and_check scale-2
# The panel keeps its size in points: twice the pixels.
read -r _ _ PX PY PW PH < <(xwininfo -id "$PANEL" | awk '/Width:/{w=$2}/Height:/{h=$2}END{print "x x 0 0",w,h}')
(( PW == 2 * W )) || fail "scale 2: $PW pixels wide for $W points"
dismiss_and_check scale-2
tell quit
step "done: screenshots in $E2E_ARTIFACTS"
