#!/usr/bin/env bash
# Return on a real X server, on the real program: a sum is copied ("Copied
# 144 ✓", and 144 on the clipboard); "hide games" waits as a plan that Return
# carries out (the stored row is hidden) and Ctrl+Z brings back; with a model
# server named, a request reads as one for the assistant and Return hands it
# over; without one, the same text reads as a file search. The program
# reports its status line on the logging category quillomar.status.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/return_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in xclip plistutil; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true"

games_and_work
REQUEST="make a row with xclock and xterm"

wait_status() { # text what
    WANT=$1
    wait_until 10 eval '[[ $(status) == "$WANT" ]]' ||
        fail "$2: the status line says \"$(status)\", not \"$1\""
}

start_display
write_settings customTabs "$ROWS" aiServerURL "http://127.0.0.1:9"
step "starting the program with a model server named"
start_program
wait_for_hotkeys

step "a sum: Return copies it and the panel stays"
summon
typed "12*12"
wait_status "= 144 · Return copies" "the sum"
SHOWN=$(wc -l <"$PROGRAM_LOG")
press Return
wait_until 10 eval '[[ $(clipboard) == 144 ]]' ||
    fail "Return on the sum: the clipboard holds \"$(clipboard)\""
# Said once Return copied (a later pass for the same text, when the
# applications catalogue arrives, may put the answer back).
wait_until 10 eval 'tail -n +$((SHOWN + 1)) "$PROGRAM_LOG" | grep -aqx "quillomar.status: status Copied 144 ✓"' ||
    fail "Return on the sum: the status line never said \"Copied 144 ✓\""
is_mapped "$PANEL" || fail "the panel went away after copying"
screenshot return-copied >/dev/null

step "hide games waits as a plan; Return hides the row"
press Escape
typed "hide games"
wait_status "✨ Hide the row “Games”? (⚙ → Show Row brings it back) · Return does it" "the plan"
screenshot return-plan >/dev/null
press Return
wait_until 10 row_hidden Games || fail "Return did not hide Games: $(stored_rows)"
screenshot return-hidden >/dev/null

step "Ctrl+Z brings the row back"
press ctrl+z
wait_until 10 eval '! row_hidden Games' || fail "Ctrl+Z did not bring Games back: $(stored_rows)"
screenshot return-undone >/dev/null

step "with a model server named, a request goes to the assistant"
# The plan emptied the search field; the panel stays up.
is_mapped "$PANEL" || fail "the panel went away after the plan"
typed "$REQUEST"
wait_status "✨ Return asks Quillomar AI" "the request"
screenshot return-request >/dev/null
press Return
# The server named does not answer here: the assistant says so, or thinks.
wait_until 10 eval '[[ $(status) == ✨* || $(status) == *"model server"* ]] &&
    [[ $(status) != "✨ Return asks Quillomar AI" ]]' ||
    fail "Return on the request: the status line says \"$(status)\""
screenshot return-asked >/dev/null
stop_program "$PROGRAM_PID"

step "without a model server, the same text is a file search"
write_settings customTabs "$ROWS"
start_program
wait_for_hotkeys
summon
typed "$REQUEST"
wait_until 10 eval '[[ $(status) == *"this computer"* || $(status) == *found* ]]' ||
    fail "without a server the request reads as \"$(status)\", not as a file search"
[[ $(status) != ✨* ]] || fail "without a server the request still goes to the assistant"
screenshot return-find >/dev/null

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
