#!/usr/bin/env bash
# The right-click menu on the real panel: a right click on a file tile opens
# the menu (screenshot kept), "Show in File Manager" chosen with the keyboard asks
# the file manager on the session bus to show that file, and the panel steps
# aside. Arguments: the panel driver, the fake file manager.
source "$(dirname "$0")/harness.sh" "$@"
FILE_MANAGER=$(readlink -f "${2:?usage: $0 panel_driver file_manager}")

start_display

step "starting a session bus of our own with a file manager on it"
start_session_bus
"$FILE_MANAGER" >"$E2E_LOGS/files.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 10 grep -qx ready "$E2E_LOGS/files.log" || fail "the file manager did not start"

start_driver

step "showing the panel"
show_placed

# Row 0 is the running-apps row, row 1 the folders, row 2 the notes.
step "right-clicking the first note"
read -r TX TY < <(ask "point tile 2 0" point)
xdotool mousemove --sync "$TX" "$TY" click 3
wait_until 10 grep -q "^menu |Show in File Manager|" "$DRIVER_LOG" ||
    fail "no menu starting with Show in File Manager: $(grep '^menu' "$DRIVER_LOG" | tail -n1)"
MENU=$(grep "^menu |Show in File Manager|" "$DRIVER_LOG" | tail -n1)
for item in "Remove “note-0” from Row" "Add Separator Here" "New Launch Group…" \
    "Split Row" "Shrink Row" "Move Row Up" "Switch to Sidebar View"; do
    [[ $MENU == *"|$item|"* || $MENU == *"|$item" ]] || fail "the menu lacks $item: $MENU"
done
screenshot context-menu >/dev/null

step "choosing Show in File Manager with the keyboard"
xdotool key Down Return
wait_until 10 grep -qx "shown file://$HOME/note-0.txt" "$E2E_LOGS/files.log" ||
    fail "the file manager was asked: $(cat "$E2E_LOGS/files.log")"
wait_until 10 eval '[[ $(ask visible visible) == 0 ]]' || fail "the panel did not step aside"
screenshot context-shown >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
