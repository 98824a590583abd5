#!/usr/bin/env bash
# The assistant end to end, on a real X server, on the real program, with a
# model server of the test's own on the program's loopback (model_server,
# the second program handed over) that answers the chat calls as scripted:
# - "create 2 rows called alpha and beta", Return: the server's plan makes
#   the two rows (stored) and the footer notes it ("✨ Done: …");
# - "what is a tempo map?", Return: the answer shows in the result window
#   ("Quillomar AI") with its note, Escape closes it, and the panel has the
#   keyboard again: what is typed next reaches its search text.
# The program reports its status line on quillomar.status and its controls on
# quillomar.ui. Screenshots are kept under $QUILLOMAR_ARTIFACTS/assistant_e2e.
source "$(dirname "$0")/harness.sh" "$@"
MODEL_SERVER=$(readlink -f "${2:?usage: $0 quillomar model_server}")
command -v plistutil >/dev/null || fail "plistutil is missing; run scripts/install-deps.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true;quillomar.ui.debug=true"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.search.debug=true"

games_and_work
PLAN='{"action":"createRows","rowCount":2,"rowNames":["Alpha","Beta"],"items":[],"textToRewrite":"","style":"","targetRow":"","newName":"","color":"","workspace":"","language":""}'
ANSWER="A tempo map is the list of tempo changes of a piece."

wait_status() { # text what
    WANT=$1
    wait_until 20 eval '[[ $(status) == "$WANT" ]]' ||
        fail "$2: the status line says \"$(status)\", not \"$1\""
}
report() { ui_report "$PROGRAM_PID" "$PROGRAM_LOG"; }
row_stored() { stored_rows | grep -q "\"name\":\"$1\""; } # name

start_display
# The server listens on the loopback of the program's own network: both start
# in one namespace, the server first; its port goes into the settings.
step "starting the model server and the program"
TEMPLATE=$E2E_TMP/settings.template
write_settings customTabs "$ROWS" aiServerURL "http://127.0.0.1:@PORT@"
mv "$SETTINGS_FILE" "$TEMPLATE"
LISTENING=$E2E_TMP/listening
E2E_RUNS=$((E2E_RUNS + 1))
PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS.log
# shellcheck disable=SC2016
E2E_LOOPBACK=1 "$E2E_OFFLINE_RUN" sh -c '
    "$1" "$2" "$3" "$4" >"$5" 2>&1 &
    until [ -s "$2" ]; do sleep 0.1; done
    sed "s/@PORT@/$(cut -d" " -f1 "$2")/" "$6" >"$7"
    exec "$8"' sh "$MODEL_SERVER" "$LISTENING" "$PLAN" "$ANSWER" "$E2E_LOGS/model-server.log" \
    "$TEMPLATE" "$SETTINGS_FILE" "$E2E_PROGRAM" >"$PROGRAM_LOG" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=("$PROGRAM_PID")
wait_until 20 test -s "$LISTENING" || fail "the model server did not start"
E2E_PIDS+=("$(cut -d' ' -f2 "$LISTENING")")
wait_for_hotkeys

step "a request: the server's plan makes two rows, and the footer says so"
summon
typed "create 2 rows called alpha and beta"
wait_status "✨ Return asks Quillomar AI" "the request"
# A request read as one has the program look at the server's models.
wait_until 20 grep -q "^asked GET /v1/models" "$E2E_LOGS/model-server.log" ||
    fail "the program never asked the model server for its models"
press Return
wait_until 20 eval 'row_stored Alpha && row_stored Beta' ||
    fail "the plan made no rows Alpha and Beta: $(stored_rows)"
note_shown() { report && grep -q '^label [^ ]* [^ ]* ✨ Done: ' <<<"$UI_REPORT"; }
wait_until 20 note_shown ||
    fail "no footer note of what was done: $(grep '^label' <<<"$UI_REPORT")"
screenshot rows-made >/dev/null

step "a question: the answer in the result window"
# The plan emptied the search field; the panel stays up with the keyboard.
wait_until 10 has_keyboard "$PANEL" || fail "the panel lost the keyboard after the plan"
typed "what is a tempo map?"
wait_status "✨ Return asks Quillomar AI" "the question"
press Return
result_window() {
    local w
    for w in $(visible_windows "$PROGRAM_PID"); do
        [[ $(xdotool getwindowname "$w" 2>/dev/null) == "Quillomar AI" ]] && echo "$w" && return 0
    done
    return 1
}
wait_until 20 result_window || fail "no result window opened"
RESULT=$(first_of result_window)
report
grep -q "^text [^ ]* [^ ]* $ANSWER\$" <<<"$UI_REPORT" ||
    fail "the result window does not show the answer: $(grep -v '^tile' <<<"$UI_REPORT")"
grep -q '^label [^ ]* [^ ]* ✨ Answered by your model server' <<<"$UI_REPORT" ||
    fail "the result window's note: $(grep '^label' <<<"$UI_REPORT")"
wait_until 10 has_keyboard "$RESULT" || fail "the result window did not take the keyboard"
screenshot answered >/dev/null

step "Escape closes the result window and the panel has the keyboard again"
press Escape
wait_until 10 eval '! is_mapped $RESULT' || fail "Escape did not close the result window"
is_mapped "$PANEL" || fail "the panel went away with the result window"
wait_until 10 has_keyboard "$PANEL" ||
    fail "the panel is without the keyboard, which is at $(xdotool getwindowfocus 2>&1)"
SEEN=$(grep -ac '^quillomar.search: search ' "$PROGRAM_LOG" || true)
typed "q"
typed_reached() {
    (($(grep -ac '^quillomar.search: search ' "$PROGRAM_LOG") > SEEN)) && [[ $(search_text) == *q ]]
}
wait_until 10 typed_reached || fail "what was typed did not reach the search: \"$(search_text)\""
screenshot keyboard-back >/dev/null
