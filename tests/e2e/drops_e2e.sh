#!/usr/bin/env bash
# Drops from another program onto the real panel on a real X server: a
# folder dragged from tests/e2e/drag_peer onto the Folders row (a row that
# takes folders only) lands where it was dropped, is stored and the drag is
# taken as a copy; a file dragged over the Notes row is welcome there,
# refused over the Folders row, and let go there it changes nothing. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/drops_e2e. Arguments: the panel driver, the drag peer.
source "$(dirname "$0")/harness.sh" "$@"
PEER=$(readlink -f "${2:?usage: $0 panel_driver drag_peer}")

start_display

start_driver --folders-only
step "showing the panel"
show_placed
ROWS_BEFORE=$(ask rows rows)
[[ $ROWS_BEFORE == "Folders=Documents,Pictures,Music,Projects|Notes="* ]] ||
    fail "unexpected rows: $ROWS_BEFORE"
FOLDERS=$(ask "rowof Folders" rowof)
NOTES=$(ask "rowof Notes" rowof)

step "opening the drag peer left of the panel"
INCOMING=$E2E_TMP/Incoming
PAPER=$E2E_TMP/paper.txt
mkdir -p "$INCOMING"
echo "paper" >"$PAPER"
PEER_LOG=$E2E_LOGS/peer.log
"$PEER" "folder=file:$INCOMING" "paper=file:$PAPER" >"$PEER_LOG" 2>&1 &
E2E_PIDS+=($!)
wait_until 20 eval '(( $(grep -c " window " "$PEER_LOG") == 2 ))' || fail "the drag peer did not start"
centre_of() { # peer window name: its centre on the screen, "x y"
    local id
    id=$(grep "^$1 window " "$PEER_LOG" | cut -d' ' -f3)
    wait_until 10 is_mapped "$id" || fail "the peer's $1 window is not shown"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    ((X + WIDTH < PANEL_X)) || fail "the peer's $1 window reaches under the panel"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
peer_says_since() { tail -n +"$1" "$PEER_LOG" | grep -qx "$2"; }

# Presses in the peer's window and moves: the peer starts its drag.
start_drag() { # name
    local x y mark
    mark=$(($(wc -l <"$PEER_LOG") + 1))
    read -r x y < <(centre_of "$1")
    xdotool mousemove --sync "$x" "$y" mousedown 1
    xdotool mousemove --sync $((x + 6)) "$y"
    wait_until 10 peer_says_since "$mark" "$1 dragging" || fail "the peer did not start dragging"
}
# Brings the drag over a point of the panel, moving until the peer hears
# the panel's answer there: the source sends one position at a time and
# waits for each answer.
drag_over() { # name answer x y
    local name=$1 answer=$2 tx=$3 ty=$4 i mark
    mark=$(($(wc -l <"$PEER_LOG") + 1))
    xdotool mousemove --sync "$tx" "$ty"
    for ((i = 0; i < 40; i++)); do
        peer_says_since "$mark" "$name action $answer" && return 0
        xdotool mousemove --sync $((tx + (i % 2 ? 2 : -2))) "$ty"
    done
    peer_says_since "$mark" "$name action $answer" ||
        fail "the panel did not answer $answer to the $name at $tx $ty: $(tail -n +"$mark" "$PEER_LOG")"
}

step "dropping a folder onto the right half of the Folders row's first tile"
read -r T0 TY < <(ask "point tile $FOLDERS 0" point)
read -r T1 _ < <(ask "point tile $FOLDERS 1" point)
start_drag folder
drag_over folder copy $((T0 + (T1 - T0) / 4)) "$TY"
screenshot drops-folder-over >/dev/null
xdotool mouseup 1
wait_until 10 grep -qx "folder dropped copy" "$PEER_LOG" ||
    fail "the drop was not taken: $(grep '^folder dropped' "$PEER_LOG")"
# Right of the first tile's middle: it lands before the second.
wait_until 10 eval '[[ $(ask rows rows) == "Folders=Documents,Incoming,Pictures,Music,Projects|"* ]]' ||
    fail "the folder did not land second in Folders: $(ask rows rows)"
wait_until 10 grep -qa "\"paths\":\[[^]]*\"$INCOMING\"" "$SETTINGS_FILE" ||
    fail "the dropped folder is not stored in $SETTINGS_FILE"
[[ $(ask visible visible) == 1 ]] || fail "the panel went after a drop onto it"
screenshot drops-folder-dropped >/dev/null

step "a file is welcome over Notes, refused over Folders, and let go there adds nothing"
ROWS_BEFORE=$(ask rows rows)
start_drag paper
drag_over paper copy $(ask "point tile $NOTES 0" point)
screenshot drops-file-over-notes >/dev/null
drag_over paper ignore $(ask "point tile $FOLDERS 1" point)
screenshot drops-file-over-folders >/dev/null
xdotool mouseup 1
wait_until 10 grep -qx "paper dropped ignored" "$PEER_LOG" ||
    fail "a file let go over a folder row ended as $(grep '^paper dropped' "$PEER_LOG")"
[[ $(ask rows rows) == "$ROWS_BEFORE" ]] || fail "the refused drop changed the rows: $(ask rows rows)"
! grep -qa "paper.txt" "$SETTINGS_FILE" || fail "the refused file is stored"
[[ $(ask visible visible) == 1 ]] || fail "the panel went after a refused drop"
screenshot drops-file-refused >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
