#!/usr/bin/env bash
# The program's own dialogs on a real X server: a driver opens each dialog in
# turn; this script photographs it, answers it with the keyboard and checks the
# answer the driver prints. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/dialogs_e2e.
source "$(dirname "$0")/harness.sh" "$@"

start_display
step "starting the dialog driver"
start_program
driver=$PROGRAM_PID
out=$E2E_LOGS/program-$E2E_RUNS.log

previous=""
newest_window() { # the driver's newest visible window other than the last dialog's
    visible_windows "$driver" | grep -vx "$previous" | tail -n1
}

# Waits for dialog N to be on screen with the keyboard, and photographs it.
open_dialog() {
    local n=$1
    step "answering dialog $n"
    wait_until 20 grep -qx "open $n" "$out" || fail "dialog $n did not open"
    wait_until 10 eval '[[ -n $(newest_window) ]]' || fail "no window for dialog $n"
    WINDOW=$(newest_window)
    previous=$WINDOW
    xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
    wait_until 5 eval '[[ $(xdotool getactivewindow) == "$WINDOW" ]]' ||
        fail "dialog $n did not get the keyboard"
    wait_until 10 grep -qx "painted $n" "$out" || fail "dialog $n was not painted"
    screenshot "dialog-$n" >/dev/null
}

expect_answer() {
    local n=$1 expected=$2
    wait_until 10 grep -q "^answer $n: " "$out" || fail "dialog $n gave no answer"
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
type_text "  Tools  "
wait_until 10 grep -qx "text 2:   Tools  " "$out" || fail "dialog 2 did not take the name"
screenshot dialog-2-typed >/dev/null
xdotool key Return
expect_answer 2 "name=Tools"

# 3: an address typed into the empty field, then Escape: Cancel, the text kept.
open_dialog 3
type_text "example.org"
wait_until 10 grep -qx "text 3: example.org" "$out" || fail "dialog 3 did not take the address"
screenshot dialog-3-typed >/dev/null
xdotool key Escape
expect_answer 3 "1001 text=example.org"

# 4: the picture alert; Escape answers "Later".
open_dialog 4
xdotool key Escape
expect_answer 4 "1001"

step "waiting for the driver to end"
wait_for_exit "$driver" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
