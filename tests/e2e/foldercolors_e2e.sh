#!/usr/bin/env bash
# Folder colours on a real X server under openbox, with the test's own session
# bus (and so gvfs's metadata daemon): two folders, "Full" with a file in it
# and "Empty". The settings menu's "Color Folders…" shows the palette; a click
# on the red swatch opens the folder chooser, where both folders are selected
# (a click, then Ctrl+click) and chosen. Then GIO's metadata::custom-icon of
# each folder names a PNG of the program's Folder Icons, the full folder's the
# banded one (its picture differs from the plain one), and the store
# ("coloredFolders") holds both folders. A file added to the empty folder
# switches its icon to the banded one within a second. Clicks go to the
# places the program reports (logging category quillomar.ui). Screenshots are
# kept under $QUILLOMAR_ARTIFACTS/foldercolors_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in dbus-daemon gio compare identify plistutil; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.ui.debug=true"

FULL=$HOME/Full
EMPTY=$HOME/Empty
ICONS=$XDG_DATA_HOME/Quillomar/Folder\ Icons
mkdir -p "$FULL" "$EMPTY"
printf 'text\n' >"$FULL/letter.txt"

custom_icon() { # folder: the file its metadata::custom-icon names, or nothing
    local uri
    uri=$(gio info -a metadata::custom-icon "$1" 2>/dev/null |
        sed -n 's/^ *metadata::custom-icon: //p')
    [[ $uri == file://* ]] || return 0
    # The URI's path, its %XX escapes undone.
    printf '%b\n' "$(sed 's/%\([0-9A-Fa-f][0-9A-Fa-f]\)/\\x\1/g' <<<"${uri#file://}")"
}
click() { ui_click "$PROGRAM_PID" "$PROGRAM_LOG" "$@"; }

start_session_bus
step "the session's metadata daemon answers"
# A first set and unset through gio itself shows that gvfs keeps metadata here.
gio set -t string "$FULL" metadata::e2e-probe yes ||
    fail "gio cannot set metadata on this bus; is gvfs installed?"
gio info -a metadata::e2e-probe "$FULL" | grep -q 'e2e-probe: yes' ||
    fail "gio does not read back its metadata: gvfs's metadata daemon is missing"
gio set -t unset "$FULL" metadata::e2e-probe

start_display
write_settings customTabs "[{\"name\":\"Folders\",\"paths\":[\"$FULL\",\"$EMPTY\"]}]"
step "starting the program"
start_program
wait_for_hotkeys

step "Color Folders… shows the palette"
summon
click button Settings
click item "Color Folders…"
wait_until 10 eval 'ui_report $PROGRAM_PID $PROGRAM_LOG; [[ -n $(ui_point swatch Red) ]]' ||
    fail "the palette did not show"
screenshot palette >/dev/null

step "a swatch, then both folders chosen"
click swatch Red
wait_until 10 eval 'ui_report $PROGRAM_PID $PROGRAM_LOG; [[ -n $(ui_point button Choose) ]]' ||
    fail "a click on the red swatch opened no chooser"
[[ -z $(ui_point swatch Red) ]] || fail "the palette stayed up beside the chooser"
click entry '(listView|treeView)[|]Empty'
click entry '(listView|treeView)[|]Full' ctrl
screenshot chooser-both >/dev/null
click button Choose

step "each folder names a PNG of the program's icons, the full one banded"
wait_until 10 eval '[[ -n $(custom_icon "$FULL") && -n $(custom_icon "$EMPTY") ]]' ||
    fail "the folders' icons were not set: \"$(custom_icon "$FULL")\", \"$(custom_icon "$EMPTY")\""
FULL_ICON=$(custom_icon "$FULL")
EMPTY_ICON=$(custom_icon "$EMPTY")
for icon in "$FULL_ICON" "$EMPTY_ICON"; do
    [[ $(dirname "$icon") == "$ICONS" ]] || fail "$icon is not among the program's icons"
    [[ $(identify -format %m "$icon" 2>/dev/null) == PNG ]] || fail "$icon is no PNG"
done
[[ $FULL_ICON == *" full.png" && $EMPTY_ICON != *" full.png" ]] ||
    fail "the full folder's icon is $FULL_ICON and the empty one's $EMPTY_ICON"
[[ $(compare -metric AE "$FULL_ICON" "$EMPTY_ICON" null: 2>&1) != 0 ]] ||
    fail "the banded icon looks as the plain one"
# The store is written once the whole pick is done.
stores() { # folder: the store holds the folder's colour
    plistutil -i "$SETTINGS_FILE" -f xml | tr -d '\n' |
        grep -q "<key>coloredFolders</key>.*<key>$1</key>"
}
for folder in "$FULL" "$EMPTY"; do
    wait_until 10 stores "$folder" || {
        plistutil -i "$SETTINGS_FILE" -f xml >"$E2E_LOGS/settings.plist"
        fail "the store does not hold $folder"
    }
done
wait_until 10 eval 'ui_report $PROGRAM_PID $PROGRAM_LOG; [[ -n $(ui_point swatch Red) ]]' ||
    fail "the palette did not come back after the choice"
screenshot coloured >/dev/null

step "a file added to the empty folder switches its icon within a second"
# Timed up to the start of the first look that sees the new icon: the look
# itself (a gio process) is not the program's time.
began=$(date +%s%N)
printf 'text\n' >"$EMPTY/new.txt"
took=
while (($(date +%s%N) - began < 5000000000)); do
    looked=$(date +%s%N)
    if [[ $(custom_icon "$EMPTY") == "$FULL_ICON" ]]; then
        took=$(((looked - began) / 1000000))
        break
    fi
    sleep 0.05
done
[[ -n $took ]] || fail "the icon of the no longer empty folder is \"$(custom_icon "$EMPTY")\""
echo "e2e: the icon followed in $took ms"
((took < 1000)) || fail "the icon followed the new file in $took ms, not within a second"
screenshot followed >/dev/null

is_running "$PROGRAM_PID" || fail "the program ended"
