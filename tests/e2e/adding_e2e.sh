#!/usr/bin/env bash
# New rows and tile drops on the real panel on a real X server: "New Row
# Below" chosen from the Folders row's right-click menu and named in the
# prompt puts the new row right below Folders; a note tile dragged onto the
# new row's add tile moves there. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/adding_e2e. Argument: the panel driver.
source "$(dirname "$0")/harness.sh" "$@"

start_display

start_driver
menu_opened() { # title prefix of a menu line that appeared after mark $1
    tail -n +"$1" "$DRIVER_LOG" | grep -q "^menu $2"
}
click_item() { # text: clicks the item of an open menu
    local x y
    read -r x y < <(ask "item $1" item)
    [[ $x != none ]] || fail "no menu item \"$1\" is open"
    xdotool mousemove --sync "$x" "$y"
    echo "$x $y"
}

step "showing the panel"
show_placed
[[ $(ask rows rows) == Folders=*"|Notes="* ]] || fail "unexpected rows: $(ask rows rows)"
screenshot adding-shown >/dev/null

step "New Row Below from the Folders row's menu"
FOLDERS=$(ask "rowof Folders" rowof)
read -r TX TY < <(ask "point tile $FOLDERS 0" point)
MARK=$(($(wc -l <"$DRIVER_LOG") + 1))
xdotool mousemove --sync "$TX" "$TY" click 3
wait_until 10 menu_opened "$MARK" "|" || fail "the right-click menu did not open"
MARK=$(($(wc -l <"$DRIVER_LOG") + 1))
click_item "New Row Below" >/dev/null
wait_until 10 menu_opened "$MARK" "New Row Below|" || fail "New Row Below did not open"
screenshot adding-submenu >/dev/null
DIALOGS=$(count dialog)
click_item "Row for Apps & Files…" >/dev/null
xdotool click 1
wait_until 10 eval '(( $(count dialog) > DIALOGS ))' || fail "no name was asked"

step "naming the new row"
# The prompt's field holds "New Row", selected: typing replaces it.
wait_until 10 eval '[[ -n $(xdotool getactivewindow 2>/dev/null) && $(xdotool getactivewindow) != $PANEL ]]' ||
    fail "the prompt did not take the keyboard"
xdotool type --delay 20 "Fresh"
screenshot adding-prompt >/dev/null
xdotool key Return
wait_until 10 eval '[[ $(ask rows rows) == "Folders="*"|Fresh=|Notes="* ]]' ||
    fail "the new row is not right below Folders: $(ask rows rows)"
wait_until 10 eval '[[ $(ask visible visible) == 1 ]]' || fail "the panel did not come back"
screenshot adding-new-row >/dev/null

step "dragging a note tile onto the new row"
FRESH=$(ask "rowof Fresh" rowof)
NOTES=$(ask "rowof Notes" rowof)
((FRESH == FOLDERS + 1 && NOTES == FRESH + 1)) || fail "rows shown as $FOLDERS $FRESH $NOTES"
read -r FX FY < <(ask "point tile $NOTES 0" point)
read -r DX DY < <(ask "point tile $FRESH 0" point) # the new row's add tile
xdotool mousemove --sync "$FX" "$FY" mousedown 1
xdotool mousemove --sync $((FX + 12)) "$FY"
xdotool mousemove --sync $(((FX + DX) / 2)) $(((FY + DY) / 2))
xdotool mousemove --sync "$DX" "$DY"
xdotool mousemove --sync $((DX + 2)) "$DY"
screenshot adding-dragging >/dev/null
xdotool mouseup 1
wait_until 10 eval '[[ $(ask rows rows) == *"|Fresh=note-0.txt|Notes=note-1.txt,"* ]]' ||
    fail "the note did not move into the new row: $(ask rows rows)"
SETTINGS=${XDG_CONFIG_HOME:-$HOME/.config}/Quillomar/com.corvanelabs.quillomar.plist
wait_until 10 grep -qa '"name":"Fresh","paths":\["[^"]*note-0.txt"\]' "$SETTINGS" ||
    fail "the new row and its tile are not stored in $SETTINGS"
screenshot adding-dropped >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
