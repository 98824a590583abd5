#!/usr/bin/env bash
# The program starts with an empty home and stays up in the background; a
# later launch given a shared-rows file hands it to the running program and
# ends with status 0, and a file without rows is refused with a message; an unreadable settings file is kept beside, bytes intact,
# the user is told, and the program still starts.
source "$(dirname "$0")/harness.sh" "$@"

SOCKET=$XDG_RUNTIME_DIR/quillomar.socket
SETTINGS_DIR=$XDG_CONFIG_HOME/Quillomar
SETTINGS=$SETTINGS_DIR/com.corvanelabs.quillomar.plist

start_display

# Return closes the message shown by process $1 once that message has the
# keyboard (a key sent before the window manager gives it focus is lost).
close_message() {
    wait_for_window "$1" 10 || return 1
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    wait_until 10 eval '[[ $(xdotool getactivewindow 2>/dev/null) == "$WINDOW" ]]' || return 1
    xdotool key --clearmodifiers Return
    wait_until 10 eval "[[ -z \$(visible_windows $1) ]]"
}

step "starting with an empty home"
start_program
first=$PROGRAM_PID
wait_until 30 test -S "$SOCKET" || fail "the program never made its socket"
[[ -z $(visible_windows "$first") ]] || fail "the program shows a window at start"

step "a later launch hands its file over"
shared="$HOME/Documents/Team Rows.quillomar"
mkdir -p "$(dirname "$shared")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict/></plist>\n' >"$shared"
# Given as the file manager gives it here: relative to the launch's own folder.
cd "$HOME/Documents"
run_program 30 "Team Rows.quillomar"
cd "$E2E_TMP"
((PROGRAM_STATUS == 0)) || fail "the later launch ended with status $PROGRAM_STATUS instead of 0"
# The answer came from its event loop, so it has finished starting: it is
# still there and lives in the background until it is summoned. The file is
# no shared-rows file (it has no rows), so the only window it shows is the
# message that refuses it, which Return closes.
is_running "$first" || fail "the running program ended after the hand-over"
wait_for_window "$first" 30 || fail "a file without rows was not refused with a message"
screenshot refused-file >/dev/null 2>&1 || true
close_message "$first" || fail "the refusal did not close"

# Status 0 means the running program acknowledged the file, which it does
# only once it has taken it: while it cannot answer, a later launch fails.
step "a later launch fails while the running program cannot answer"
kill -STOP "$first"
run_program 60 "$shared"
kill -CONT "$first"
((PROGRAM_STATUS != 0)) || fail "a launch that nobody answered ended with status 0"
((PROGRAM_STATUS != 124)) || fail "a launch that nobody answered did not give up"
# Answered only once the held file has been taken, which came first.
run_program 60 "$shared"
((PROGRAM_STATUS == 0)) || fail "the program no longer takes files after one it could not answer"
is_running "$first" || fail "the running program ended after receiving the file"

step "an unreadable settings file is kept and the program still starts"
stop_program "$first"
mkdir -p "$SETTINGS_DIR"
garbage=$E2E_TMP/garbage
printf 'bplist00\x00\xff\xfe not a property list \x01\x02\x03' >"$garbage"
cp "$garbage" "$SETTINGS"
# The kept file is named in the local time zone, as the test reads the date.
day_before=$(date +%Y-%m-%d)
# The dialogs are told apart by the program's report of its controls.
export QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}quillomar.ui.debug=true"
start_program
second=$PROGRAM_PID
wait_for_window "$second" 30 || fail "the user was not told about the unreadable settings"
is_running "$second" || fail "the program did not start"
kept=""
for file in "$SETTINGS_DIR"/*; do
    [[ $file != "$SETTINGS" ]] && cmp -s "$file" "$garbage" && kept=$file
done
[[ -n $kept ]] || fail "the unreadable file was not kept beside with its bytes intact"
day_after=$(date +%Y-%m-%d)
[[ $(basename "$kept") == *".unreadable-$day_before-"* ||
    $(basename "$kept") == *".unreadable-$day_after-"* ]] ||
    fail "the kept file is not named after the day it was kept ($day_before): $kept"
echo "e2e: kept as $(basename "$kept")"
# The store starts anew, so on this desktop without a tray the note that says
# how to summon the program comes too: one dialog at a time, each closed by
# Return, never one above the other.
MESSAGE="Your settings file could not be read\\."
NOTE="Quillomar has no icon on this desktop"
told=()
for _ in 1 2; do
    wait_for_window "$second" 30 || fail "the second of the message and the note never came"
    ui_report "$second" "$PROGRAM_LOG"
    message=$(ui_point label "$MESSAGE")
    note=$(ui_point label "$NOTE")
    [[ -n $message && -n $note ]] && fail "the message and the note are up at once"
    [[ -n $message ]] && told+=(message)
    [[ -n $note ]] && told+=(note)
    closing=$WINDOW
    send_keys "$closing" Return
    wait_until 10 eval '! visible_windows "$second" | grep -qx "$closing"' ||
        fail "Return did not close the dialog"
done
[[ " ${told[*]} " == *" message "* && " ${told[*]} " == *" note "* ]] ||
    fail "the dialogs shown were: ${told[*]}"
is_running "$second" || fail "the program ended after the message"
cmp -s "$kept" "$garbage" || fail "the kept file changed"
step "done"
