#!/usr/bin/env bash
# Drags in another program while the panel is up, on a real X server under
# openbox: the panel, brought up by a double tap of Alt, closes while the
# button is still down when the press in another program drags nothing or
# drags plain text, and stays up while that program drags a file toward it,
# which can then be dropped on it.
# The other program is tests/e2e/drag_peer, which starts a real drag as soon
# as the pointer moves with the button down. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/dragwatch_e2e. Arguments: the program, the drag peer.
source "$(dirname "$0")/harness.sh" "$@"
PEER=$(readlink -f "${2:?usage: $0 quillomar drag_peer}")
# The program says how it took each press and each drag check.
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.clicks.debug=true"

start_display

step "opening the drag peer's windows down the left edge"
REPORT=$HOME/report.txt
echo "quarterly figures" >"$REPORT"
PEER_LOG=$E2E_LOGS/peer.log
"$PEER" "files=file:$REPORT" "words=text:hello there" "idle=nothing" >"$PEER_LOG" 2>&1 &
E2E_PIDS+=($!)
wait_until 20 eval '(( $(grep -c " window " "$PEER_LOG") == 3 ))' || fail "the drag peer did not start"
peer_said() { grep -qx "$1" "$PEER_LOG"; }
centre_of() { # peer window name: its centre on the screen, "x y"
    local id
    id=$(grep "^$1 window " "$PEER_LOG" | cut -d' ' -f3)
    wait_until 10 is_mapped "$id" || fail "the peer's $1 window is not shown"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

start_program
program=$PROGRAM_PID
wait_until 30 test -S "$XDG_RUNTIME_DIR/quillomar.socket" || fail "the program did not start"
wait_for_hotkeys
panel_mapped() { [[ -n $(visible_windows "$program") ]]; }
said() { grep -c "$1" "$PROGRAM_LOG" || true; }

# Presses the left button in the peer's window and moves 2 pixels: short
# of the panel's 4-point threshold, but enough for the peer to start its
# drag. Waits until the program has taken the press, so the drag cannot
# begin before the press is recorded.
press_in() { # peer window name
    local x y presses
    summon_panel
    read -r x y < <(centre_of "$1")
    presses=$(said "waits for its release or a drag")
    xdotool mousemove --sync "$x" "$y" mousedown 1
    wait_until 10 eval '(( $(said "waits for its release or a drag") > presses ))' ||
        fail "the program did not take the press in the peer's $1 window"
    # xdotool's absolute moves make no raw motion under Xvfb, and raw motion
    # is how the program hears a drag elsewhere; relative moves make it, as a
    # mouse does.
    xdotool mousemove_relative --sync 2 0
}
past_threshold() {
    local i
    for ((i = 0; i < 3; i++)); do
        xdotool mousemove_relative --sync 10 0
    done
}
summon_panel() {
    double_tap_alt
    wait_until 10 panel_mapped || fail "a double tap of Alt did not bring the panel up"
}

step "a press-drag that carries nothing closes the panel while the button is down"
press_in idle
past_threshold
wait_until 5 eval '! panel_mapped' || fail "dragging nothing kept the panel up"
screenshot dragged-nothing >/dev/null
xdotool mouseup 1
peer_said "idle pressed" || fail "the peer's idle window got no press"

# The peer is a Qt program: it names the types of its drags to nobody but
# the window under the pointer, so the program asks it whether it gives an
# address list. Its answer is awaited before the drag passes the panel's
# threshold, so the checks read it whatever the machine's load.
ANSWERS=0
answered() { # the peer has answered the program's question since ANSWERS was read
    wait_until 10 eval '(( $(said "gives.*address list") > ANSWERS ))' ||
        fail "the program did not learn what the drag carries"
}

step "a drag of plain text closes it while the button is down"
ANSWERS=$(said "gives.*address list")
press_in words
wait_until 10 peer_said "words dragging" || fail "the peer did not start dragging its text"
answered
past_threshold
wait_until 5 eval '! panel_mapped' || fail "a drag of plain text kept the panel up"
screenshot dragged-text >/dev/null
xdotool mouseup 1
wait_until 10 peer_said "words dropped ignored" || fail "the text drag did not end"

step "a drag of a file keeps it up"
ANSWERS=$(said "gives.*address list")
press_in files
wait_until 10 peer_said "files dragging" || fail "the peer did not start dragging its file"
answered
kept=$(said "a drag toward the panel keeps it up")
past_threshold
wait_until 5 eval '(( $(said "a drag toward the panel keeps it up") > kept ))' ||
    fail "the file drag was not seen: $(grep quillomar.clicks "$PROGRAM_LOG" | tail -n 3)"
panel_mapped || fail "the panel closed during a drag of a file"
screenshot dragging-file >/dev/null

step "the file dropped on the panel's Favorites row is added there"
# Down the middle of the panel until it takes the file: the Favorites row
# under the running applications takes any file. The source sends one
# position at a time and waits for each answer.
eval "$(xdotool getwindowgeometry --shell "$(first_of visible_windows "$program")")"
mark=$(($(wc -l <"$PEER_LOG") + 1))
taken() { tail -n +"$mark" "$PEER_LOG" | grep -qx "files action copy"; }
for ((y = Y + 10; y < Y + HEIGHT - 10; y += 10)); do
    xdotool mousemove --sync $((X + WIDTH / 2)) "$y"
    taken && break
done
taken || fail "no row of the panel took the file: $(tail -n +"$mark" "$PEER_LOG")"
screenshot file-over-panel >/dev/null
xdotool mouseup 1
wait_until 10 peer_said "files dropped copy" ||
    fail "the drop on the panel ended as $(grep '^files dropped' "$PEER_LOG")"
wait_until 10 grep -qa "report.txt" "$SETTINGS_FILE" || fail "the dropped file is not stored"
panel_mapped || fail "the panel closed after a file was dropped on it"
screenshot file-dropped-on-panel >/dev/null

is_running "$program" || fail "the program ended"
stop_program "$program"
step "done: screenshots in $E2E_ARTIFACTS"
