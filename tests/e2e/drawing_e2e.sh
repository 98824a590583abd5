#!/usr/bin/env bash
# Gestures on the real panel on a real X server: a click on a row's right
# arrow glides its strip; a colour chosen from a row's colour menu reaches the
# settings file; a file tile dragged onto another program (the drop target)
# hands it the file's address and the panel goes. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/drawing_e2e. Arguments: the panel driver, the drop target.
source "$(dirname "$0")/harness.sh" "$@"
DROP_TARGET=$(readlink -f "${2:?usage: $0 panel_driver drop_target}")

start_display

start_driver --many

step "showing the panel"
show_placed
screenshot drawing-shown >/dev/null

# Row 0 is the running-apps row; then Folders, Notes and Many (overflowing).
step "a click on the last row's right arrow glides its strip"
[[ $(ask "offset 3" offset) == "3 0.0" ]] || fail "the strip did not start at 0"
read -r AX AY < <(ask "point arrow 3" point)
xdotool mousemove --sync "$AX" "$AY" click 1
wait_until 10 eval '[[ $(ask "offset 3" offset) != "3 0.0" ]]' || fail "the strip did not move"
screenshot drawing-glided >/dev/null

step "choosing Blue from the Folders row's colour menu"
read -r TX TY < <(ask "point tile 1 0" point)
read -r BX BY < <(ask "point button 1" point)
xdotool mousemove --sync "$TX" "$TY"
xdotool mousemove --sync "$BX" "$BY" click 1
menu_shown() { find_windows --onlyvisible --pid "$DRIVER_PID" 2>/dev/null | grep -vx "$PANEL" | grep -q .; }
wait_until 10 menu_shown || fail "the colour menu did not open"
xdotool key Down Down
screenshot drawing-colour-menu >/dev/null
xdotool key Return
SETTINGS=$HOME/.config/Quillomar/com.corvanelabs.quillomar.plist
[[ -n ${XDG_CONFIG_HOME:-} ]] && SETTINGS=$XDG_CONFIG_HOME/Quillomar/com.corvanelabs.quillomar.plist
wait_until 10 grep -qa '"color":"Blue"' "$SETTINGS" || fail "Blue is not in $SETTINGS"
screenshot drawing-coloured >/dev/null

step "opening the drop target beside the panel"
"$DROP_TARGET" >"$E2E_LOGS/drop.log" 2>&1 &
E2E_PIDS+=($!)
DROP_PID=$!
wait_until 20 grep -qx ready "$E2E_LOGS/drop.log" || fail "the drop target did not start"
wait_until 20 eval '[[ -n $(find_windows --onlyvisible --pid $DROP_PID 2>/dev/null) ]]' ||
    fail "the drop target has no window"
DROP_WINDOW=$(first_of find_windows --onlyvisible --pid "$DROP_PID")
# Where the panel leaves room: left of it, else above it.
if ((PANEL_X >= 120)); then
    xdotool windowsize --sync "$DROP_WINDOW" $((PANEL_X - 20)) 300 \
        windowmove --sync "$DROP_WINDOW" 0 $((PANEL_Y + 20))
    DX=$(((PANEL_X - 20) / 2)) DY=$((PANEL_Y + 170))
else
    xdotool windowsize --sync "$DROP_WINDOW" 300 $((PANEL_Y - 20)) windowmove --sync "$DROP_WINDOW" 20 0
    DX=170 DY=$(((PANEL_Y - 20) / 2))
fi

step "dragging a file tile onto the drop target"
read -r FX FY < <(ask "point tile 2 0" point)
xdotool mousemove --sync "$FX" "$FY" mousedown 1
xdotool mousemove --sync $((FX + 12)) "$FY"
xdotool mousemove --sync $(((FX + DX) / 2)) $(((FY + DY) / 2))
xdotool mousemove --sync "$DX" "$DY"
# The drop target answers each position; move until it says it may drop.
for ((i = 0; i < 40; i++)); do
    grep -qx over "$E2E_LOGS/drop.log" && break
    xdotool mousemove --sync $((DX + (i % 2 ? 3 : -3))) "$DY"
done
grep -qx over "$E2E_LOGS/drop.log" || fail "the drag never reached the drop target"
screenshot drawing-dragging >/dev/null
xdotool mouseup 1
wait_until 10 grep -q "^dropped file://$HOME/note-0.txt$" "$E2E_LOGS/drop.log" ||
    fail "the drop target got: $(grep dropped "$E2E_LOGS/drop.log")"
wait_until 10 eval '[[ $(ask visible visible) == 0 ]]' || fail "the panel stayed after the drop"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel window is still mapped"
screenshot drawing-dropped >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
