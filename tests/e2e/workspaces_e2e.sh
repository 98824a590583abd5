#!/usr/bin/env bash
# Workspaces on a real X server, through the panel driver with "Default" and
# "Studio" (coloured Blue, rows of its own): two pills show (screenshot, and a
# pixel of the Blue pill once it is active), the footer button names the
# active workspace; a click on Studio shows its rows and stores its id as the
# active and the wide layout's workspace; Ctrl+1 comes back; dragging Studio
# before Default stores the new order; Rename from the pill menu renames pill
# and button; New Workspace… with its name left empty adds a third, numbered
# pill, made active. Screenshots are kept under $QUILLOMAR_ARTIFACTS/workspaces_e2e.
source "$(dirname "$0")/harness.sh" "$@"

mark() { MARK=$(($(wc -l <"$DRIVER_LOG") + 1)); }
since() { tail -n +"$MARK" "$DRIVER_LOG" | grep -q "$1"; }
# The driver's view of the workspaces, as fields: active, pills, button,
# stored active id, stored wide id, stored order.
state() {
    local line
    line=$(ask workspaces workspaces)
    IFS='|' read -r ACTIVE PILLS BUTTON STORED_ACTIVE STORED_WIDE STORED_ORDER <<<"$line"
}
expect_state() { # what: fails unless the state fields hold the given values (empty: any)
    local what=$1 active=$2 pills=$3 button=$4
    state
    [[ -z $active || $ACTIVE == "$active" ]] || fail "$what: active is $ACTIVE, not $active"
    [[ -z $pills || $PILLS == "$pills" ]] || fail "$what: the pills are $PILLS, not $pills"
    [[ -z $button || $BUTTON == "$button" ]] || fail "$what: the button reads $BUTTON, not $button"
}
pill() { # id: the pill's centre x, y and left edge into PX PY PL, once the
    # panel stands where the program placed it: a switch of workspace resizes
    # and moves it, and a loaded window manager does that late
    local x y
    read -r _ x y _ < <(ask state state)
    wait_until 10 stands_at "$PANEL" "$x" "$y" || fail "the panel does not stand at $x $y"
    read -r PX PY PL < <(ask "pill $1" pill)
    [[ $PX != none ]] || fail "no pill $1"
}
show_panel() {
    show_placed
}

start_display
start_driver --workspaces

step "two pills and the footer button"
show_panel
expect_state "at start" default "Default,Studio" "Default ▾"
screenshot two-pills >/dev/null

step "a click on Studio shows its rows"
pill studio
xdotool mousemove --sync "$PX" "$PY" click 1
wait_until 10 eval 'state; [[ $ACTIVE == studio ]]' || fail "Studio did not become active"
expect_state "after the click" studio "Default,Studio" "Studio ▾"
[[ $STORED_ACTIVE == studio && $STORED_WIDE == studio ]] ||
    fail "the ids stored: active $STORED_ACTIVE, wide $STORED_WIDE"
[[ $(ask rows rows) == "Studio Row="* ]] || fail "Studio's rows are not shown: $(last rows)"
SHOT=$(screenshot studio-active)
pill studio
# Inside the capsule, clear of its text: the active Blue pill's fill.
COLOUR=$(convert "$SHOT" -format "%[pixel:p{$((PL + 6)),$PY}]" info:)
# A here-string: convert ends its answer without a newline, which read takes for a failure.
read -r R G B <<<"$(convert "$SHOT" -format "%[fx:int(255*p{$((PL + 6)),$PY}.r)] %[fx:int(255*p{$((PL + 6)),$PY}.g)] %[fx:int(255*p{$((PL + 6)),$PY}.b)]" info:)"
((B > 200 && R < 80 && G > 90 && G < 160)) || fail "the active Studio pill is not blue: $COLOUR"

step "Ctrl+1 comes back to Default"
xdotool mousemove --sync "$((PX - 200))" "$((PY + 150))"
xdotool key --clearmodifiers ctrl+1
wait_until 10 eval 'state; [[ $ACTIVE == default ]]' || fail "Ctrl+1 did not switch: $ACTIVE"
[[ $(ask rows rows) == "Folders="* ]] || fail "Default's rows are not shown: $(last rows)"

step "dragging Studio before Default"
pill default
DX=$PL
DY=$PY
pill studio
xdotool mousemove --sync "$PX" "$PY" mousedown 1
for step_x in 10 20 40 80 120; do
    xdotool mousemove --sync "$((PX - step_x))" "$PY"
done
xdotool mousemove --sync "$((DX + 3))" "$DY"
screenshot dragging >/dev/null
xdotool mouseup 1
wait_until 10 eval 'state; [[ $STORED_ORDER == studio,default ]]' ||
    fail "the order stored is $STORED_ORDER"
expect_state "after the drag" default "Studio,Default" "Default ▾"

step "Rename from the pill menu"
pill default
mark
xdotool mousemove --sync "$PX" "$PY" click 3
wait_until 10 since "^menu Pill Color for “Default”|" || wait_until 10 since "^menu .*Rename “Default”…" ||
    fail "the pill menu did not open: $(last menu)"
screenshot pill-menu >/dev/null
# The colour submenu, then Rename.
xdotool key Down Down Return
wait_until 10 since "^dialog" || fail "no rename dialog"
wait_until 10 eval '[[ $(xdotool getactivewindow getwindowpid 2>/dev/null) == "$DRIVER_PID" ]]' ||
    fail "the rename dialog did not get the keyboard"
xdotool type --delay 20 "Atelier"
xdotool key Return
wait_until 10 eval 'state; [[ $PILLS == Studio,Atelier ]]' || fail "the pill was not renamed: $PILLS"
show_panel
expect_state "after renaming" default "Studio,Atelier" "Atelier ▾"
screenshot renamed >/dev/null

step "New Workspace… with its name left empty"
pill studio
mark
xdotool mousemove --sync "$PX" "$PY" click 3
wait_until 10 since "^menu .*New Workspace…" || fail "the pill menu did not open"
# Colour, Rename, Remove, New Workspace…
xdotool key Down Down Down Down Return
wait_until 10 since "^dialog" || fail "no New Workspace dialog"
screenshot new-workspace-dialog >/dev/null
xdotool key Return
wait_until 10 eval 'state; [[ $PILLS == Studio,Atelier,"Workspace 3" ]]' ||
    fail "no third, numbered pill: $PILLS"
[[ $ACTIVE != default && $ACTIVE != studio && $BUTTON == "Workspace 3 ▾" ]] ||
    fail "the new workspace is not active: $ACTIVE, $BUTTON"
[[ $(ask rows rows) == "Favorites=" ]] || fail "the new workspace's rows: $(last rows)"
screenshot three-pills >/dev/null
stop_driver
step "done"
