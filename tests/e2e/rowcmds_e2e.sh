#!/usr/bin/env bash
# Row edits on the real panel on a real X server: a row dragged by its label
# over the right end of another stands beside it in one line; Ctrl+Z takes it
# back; a part of a line dragged below another row stands as a row of its own;
# a row's Remove Row… item answered with Return removes it. Screenshots are kept
# under $QUILLOMAR_ARTIFACTS/rowcmds_e2e. Argument: the panel driver.
source "$(dirname "$0")/harness.sh" "$@"

start_display

start_driver --many
rows_are() { [[ $(ask lines lines) == "$1" ]]; }
expect_rows() { # rows, what
    wait_until 10 rows_are "$1" || fail "$2: the rows are $(ask lines lines), not $1"
}
# Presses on row $1's label and drags to the point the driver names with $2.
drag_row() {
    local lx ly tx ty i
    read -r lx ly < <(ask "point label $1" point)
    read -r tx ty < <(ask "$2" point)
    xdotool mousemove --sync "$lx" "$ly" mousedown 1
    for ((i = 1; i <= 8; i++)); do
        xdotool mousemove --sync $((lx + (tx - lx) * i / 8)) $((ly + (ty - ly) * i / 8))
    done
    xdotool mousemove --sync $((tx + 1)) "$ty"
    xdotool mousemove --sync "$tx" "$ty"
}

step "showing the panel"
show_placed
expect_rows "* Folders Notes Many" "at first"
screenshot rowcmds-shown >/dev/null

step "Notes dragged over the right end of Folders stands beside it"
drag_row 2 "point rightedge 1"
screenshot rowcmds-beside-drop >/dev/null
xdotool mouseup 1
expect_rows "* Folders+Notes Many" "after the drop"
screenshot rowcmds-side-by-side >/dev/null

step "Ctrl+Z brings the rows back"
xdotool key ctrl+z
expect_rows "* Folders Notes Many" "after Ctrl+Z"
xdotool key ctrl+shift+z
expect_rows "* Folders+Notes Many" "after Ctrl+Shift+Z"

step "the part dragged below Many stands as a row of its own"
drag_row 2 "point below 3"
xdotool mouseup 1
expect_rows "* Folders Many Notes" "after the move"
screenshot rowcmds-part-moved >/dev/null

step "Remove Row… answered with Return removes Many"
read -r MX MY < <(ask "point label 2" point)
MARK=$(($(wc -l <"$DRIVER_LOG") + 1))
xdotool mousemove --sync "$MX" "$MY" click 3
wait_until 10 eval 'tail -n +"$MARK" "$DRIVER_LOG" | grep -q "^enabled "' ||
    fail "the row's menu did not open"
# Keyboard steps: the enabled items up to Remove Row….
ITEMS=$(tail -n +"$MARK" "$DRIVER_LOG" | grep "^enabled " | head -n1 | cut -d'|' -f2-)
DOWNS=0
IFS='|' read -ra LIST <<<"$ITEMS"
for item in "${LIST[@]}"; do
    DOWNS=$((DOWNS + 1))
    [[ $item == "Remove Row…" ]] && break
done
[[ ${LIST[*]} == *"Remove Row…"* ]] || fail "the menu has no Remove Row…: $ITEMS"
for ((i = 0; i < DOWNS; i++)); do xdotool key Down; done
screenshot rowcmds-menu >/dev/null
xdotool key Return
alert_shown() { find_windows --onlyvisible --name "." 2>/dev/null | grep -vx "$PANEL" | while read -r w; do
    xdotool getwindowpid "$w" 2>/dev/null; done | grep -qx "$DRIVER_PID"; }
wait_until 10 eval '[[ $(ask visible visible) == 0 ]]' || fail "the panel did not step aside"
wait_until 10 alert_shown || fail "the removal alert did not show"
screenshot rowcmds-alert >/dev/null
xdotool key Return
# Notes kept its pair identifier when it moved: next to Folders again, the two
# share a line once more.
expect_rows "* Folders+Notes" "after Remove"
wait_until 10 eval '[[ $(ask visible visible) == 1 ]]' || fail "the panel did not come back"
screenshot rowcmds-removed >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
