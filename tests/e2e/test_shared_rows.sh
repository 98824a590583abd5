#!/usr/bin/env bash
# A shared-rows file opened from the desktop (gio open, through the MIME type
# and desktop entry the program registers) reaches the running program; its
# row picker shows the rows, Return adds them, with the sender's home moved
# to ours, and the rows are saved. Screenshots of the picker and the report
# are kept.
source "$(dirname "$0")/harness.sh" "$@"

for tool in gio update-mime-database update-desktop-database; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done

RESOURCES=$(cd "$(dirname "$0")/../../src/resources/linux" && pwd)
SETTINGS=$XDG_CONFIG_HOME/Quillomar/com.corvanelabs.quillomar.plist

step "registering the file type and the program, as run.sh does"
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications"
cp "$RESOURCES/quillomar-rows.xml" "$XDG_DATA_HOME/mime/packages/"
# Quoted as a desktop entry's Exec wants: \ " ` $ escaped inside the quotes,
# then every backslash doubled.
exec_path=$E2E_PROGRAM
exec_path=${exec_path//\\/\\\\}
exec_path=${exec_path//\"/\\\"}
exec_path=${exec_path//\`/\\\`}
exec_path=${exec_path//\$/\\\$}
exec_path="\"$exec_path\""
exec_path=${exec_path//\\/\\\\}
entry=$(<"$RESOURCES/com.corvanelabs.quillomar.desktop.in")
printf '%s\n' "${entry//@EXEC@/$exec_path}" >"$XDG_DATA_HOME/applications/com.corvanelabs.quillomar.desktop"
printf '[Default Applications]\napplication/x-quillomar-rows=com.corvanelabs.quillomar.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
update-mime-database "$XDG_DATA_HOME/mime" >"$E2E_LOGS/mime.log" 2>&1
update-desktop-database "$XDG_DATA_HOME/applications" >>"$E2E_LOGS/mime.log" 2>&1
export XDG_DATA_DIRS=$XDG_DATA_HOME:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}

step "writing a file someone sent from their home folder"
mkdir -p "$HOME/Documents" "$HOME/Downloads"
rows='[{"name":"Team Picks","paths":["/home/ann/Documents","https://example.com/","/home/ann/Gone.txt"]}]'
shared="$HOME/Downloads/Team Picks (Quillomar).quillomar"
cat >"$shared" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>QuillomarSharedRows</key><integer>1</integer>
<key>sharedBy</key><string>Ann Example</string>
<key>exportedHome</key><string>/home/ann</string>
<key>rows</key><data>$(printf '%s' "$rows" | base64 -w0)</data>
</dict></plist>
PLIST
[[ $(gio info -a standard::content-type "$shared" 2>/dev/null) == *application/x-quillomar-rows* ]] ||
    fail "the file is not known as a shared-rows file: $(gio info -a standard::content-type "$shared" 2>&1)"

start_display
step "starting the program"
start_program
program=$PROGRAM_PID
wait_until 30 test -S "$XDG_RUNTIME_DIR/quillomar.socket" || fail "the program did not start"

step "opening the file from the desktop"
gio open "$shared" >"$E2E_LOGS/gio.log" 2>&1 || fail "gio could not open the file"
wait_for_window "$program" 30 || fail "the running program showed no row picker"
picker=$WINDOW
title=$(xdotool getwindowname "$picker")
[[ $title == "Add Rows from Ann Example" ]] || fail "the window is \"$title\", not the row picker"
screenshot row-picker >/dev/null

step "Return adds the rows"
saved() { grep -aq 'Team Picks' "$SETTINGS" 2>/dev/null; }
wait_until 10 eval '[[ $(xdotool getactivewindow 2>/dev/null) == "$picker" ]]' ||
    fail "the row picker did not take the keyboard"
xdotool key --clearmodifiers Return
wait_until 10 saved || fail "Return did not add the rows"
grep -aqF "\"$HOME/Documents\"" "$SETTINGS" || fail "the sender's folder was not moved to our home"
grep -aqF '"https://example.com/"' "$SETTINGS" || fail "the web address was not added"
! grep -aq 'Gone.txt' "$SETTINGS" || fail "a file missing here was added"
! grep -aq '/home/ann' "$SETTINGS" || fail "a path of the sender's home was kept"

step "a report follows"
report_shown() { [[ $(xdotool getwindowname "$(visible_windows "$program" | tail -n1)") != "$title" ]]; }
wait_until 10 report_shown || fail "no report after adding"
screenshot report >/dev/null
is_running "$program" || fail "the program ended"
step "done"
