#!/usr/bin/env bash
# The program comes up and stays up with the panel hidden: once with an empty
# home and once with hand-made rows in its settings; both times it writes the
# start's own key and shows no window.
source "$(dirname "$0")/harness.sh" "$@"

SETTINGS_DIR=$XDG_CONFIG_HOME/Quillomar
SETTINGS=$SETTINGS_DIR/com.corvanelabs.quillomar.plist
SOCKET=$XDG_RUNTIME_DIR/quillomar.socket

# Started, past its start steps (the settings file carries the start's key),
# still running, and showing nothing.
check_up() { # name
    local name=$1
    wait_until 30 test -S "$SOCKET" || fail "$name: the program never made its socket"
    wait_until 30 grep -qa NSAutoFillHeuristicControllerEnabled "$SETTINGS" ||
        fail "$name: the start steps did not run"
    is_running "$PROGRAM_PID" || fail "$name: the program ended"
    [[ -z $(visible_windows "$PROGRAM_PID") ]] || fail "$name: a window shows at start"
    screenshot "$name" >/dev/null
}

start_display

step "starting with an empty home"
start_program
check_up empty-home
grep -qa customTabs "$SETTINGS" && fail "rows were stored at start without any change"
stop_program "$PROGRAM_PID"

step "starting with hand-made rows"
mkdir -p "$HOME/Projects" "$HOME/Music"
rows=$(e2e_rows "$(printf '[{"name":"Work","paths":["%s/Projects","%s/Music"]},{"name":"Sites","paths":["https://example.org"]}]' "$HOME" "$HOME")" | base64 -w0)
rm -f "$SETTINGS"
cat >"$SETTINGS" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>noTrayNoteShown</key><true/>
<key>customTabs</key><data>$rows</data>
<key>rowSize</key><string>Gigantic</string>
<key>sidebarLastSide</key><string>Top</string>
</dict></plist>
PLIST
start_program
check_up hand-made-rows
# Nothing stored is lost or rewritten by starting, junk included.
grep -qa Gigantic "$SETTINGS" || fail "a stored setting was lost at start"
grep -qa Top "$SETTINGS" || fail "a stored setting was lost at start"
step "done"
