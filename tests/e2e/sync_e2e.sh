#!/usr/bin/env bash
# Settings sync between two computers on real X servers under openbox: two
# copies of the program, A and B, each on its own display with its own home,
# B's clock two hours behind (libfaketime), one shared cloud folder, sync on
# from their settings (right away). Driven by clicks at the places the
# program reports (logging category quillomar.ui):
# - Row Size → Slim chosen on A reaches the sync file, and B takes it at its
#   next pull (the panel's showing): its setting and its smaller panel;
# - Row Size → Standard chosen on B, whose clock is behind, still wins the
#   file (stamped above A's) and reaches A at its next pull;
# - A's settings exported to a file, then A changes on (Extra Slim, which
#   reaches B); B imports the file: its rows size is the exported one again,
#   sync stays on there, and the import reaches A at its next pull;
# - a preset opened from the desktop (gio open, through the file type and
#   desktop entry run.sh registers) shows "Preset added" on A; Use Now and
#   Use Preset apply it.
# Screenshots of both displays are kept under $QUILLOMAR_ARTIFACTS/sync_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in faketime plistutil; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
FAKETIME_LIB=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' 2>/dev/null | head -n1)
[[ -n $FAKETIME_LIB ]] || fail "libfaketime is missing; run scripts/install-deps.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.ui.debug=true"

CLOUD=$E2E_TMP/cloud
SYNC_FILE=$CLOUD/Quillomar/Quillomar\ Sync.plist
TRANSFER=$E2E_TMP/transfer
HOME_A=$E2E_TMP/home
HOME_B=$E2E_TMP/home-b
mkdir -p "$CLOUD" "$TRANSFER"

settings_of() { echo "$1/.config/Quillomar/com.corvanelabs.quillomar.plist"; }
has_value() { [[ $(plist_value "$1" "$2") == "$3" ]]; }

prepare_home() { # home: documents and the settings with sync on, written before the start
    local home=$1 doc
    mkdir -p "$home/Docs" "$home/.config/Quillomar" "$home/.local/share" "$home/.cache" \
        "$home/.local/state" "$home/run"
    chmod 700 "$home/run"
    for doc in plan.txt notes.txt; do printf 'text\n' >"$home/Docs/$doc"; done
    local rows
    rows=$(printf '[{"name":"Docs","paths":["%s","%s"]}]' "$home/Docs/plan.txt" \
        "$home/Docs/notes.txt" | base64 -w0)
    cat >"$(settings_of "$home")" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>noTrayNoteShown</key><true/>
<key>customTabs</key><data>$rows</data>
<key>iCloudSync</key><true/>
<key>iCloudSyncFolder</key><string>$CLOUD</string>
<key>iCloudSyncTiming</key><string>rightAway</string>
</dict></plist>
EOF
}

start_computer() { # home display [environment...]: the program as one computer
    local -x HOME=$1 DISPLAY=$2
    local -x XDG_CONFIG_HOME=$1/.config XDG_DATA_HOME=$1/.local/share XDG_CACHE_HOME=$1/.cache
    local -x XDG_STATE_HOME=$1/.local/state XDG_RUNTIME_DIR=$1/run
    shift 2
    if (($#)); then local -x "$@"; fi
    start_program
    wait_for_hotkeys
}

# The computer the next steps act on.
on() { # A or B
    case $1 in
    A) export DISPLAY=$DISPLAY_A && PID=$PID_A && LOG=$LOG_A && HOME_NOW=$HOME_A ;;
    B) export DISPLAY=$DISPLAY_B && PID=$PID_B && LOG=$LOG_B && HOME_NOW=$HOME_B ;;
    esac
    NOW=$1
}
shown_panel() { panel_window "$PID"; }
panel_height() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$(shown_panel)")"
    echo "$HEIGHT"
}
summon() {
    [[ -z $(shown_panel) ]] || return 0
    double_tap_alt
    wait_until 10 eval '[[ -n $(shown_panel) ]]' ||
        fail "a double tap of Alt did not bring $NOW's panel up"
}
put_away() {
    xdotool key --clearmodifiers Escape
    wait_until 10 eval '[[ -z $(shown_panel) ]]' || {
        xdotool key --clearmodifiers Escape
        wait_until 10 eval '[[ -z $(shown_panel) ]]' || fail "Escape left $NOW's panel up"
    }
}
click() { ui_click "$PID" "$LOG" "$@"; }
menu_path() { # item...: from the panel's cog through the settings menu's items
    summon
    click button Settings
    local item
    for item in "$@"; do click item "$item"; done
}
# A setting as the computer stores it.
stored() { plist_value "$(settings_of "$HOME_NOW")" "$1"; }
# Keys typed before the window manager hands a new window the keyboard are lost.
has_keyboard() { # title (an extended regular expression matching the whole title)
    [[ $(xdotool getactivewindow getwindowname 2>/dev/null) =~ ^($1)$ ]]
}
wait_stored() { # key value what
    WANT_KEY=$1 WANT=$2
    wait_until 15 eval '[[ $(stored "$WANT_KEY") == "$WANT" ]]' ||
        fail "$3: $NOW stores $1 \"$(stored "$1")\", not \"$2\""
}
wait_height() { # operator height what: the panel's height compared, once it settles
    WANT_OP=$1 WANT_H=$2
    wait_until 10 eval '(( $(panel_height) $WANT_OP WANT_H ))' ||
        fail "$3: $NOW's panel is $(panel_height) high, not $1 $2"
}
shot() { screenshot "$1-$NOW" >/dev/null; }

prepare_home "$HOME_A"
prepare_home "$HOME_B"

start_display
DISPLAY_A=$DISPLAY
start_display
DISPLAY_B=$DISPLAY

step "starting computer A"
start_computer "$HOME_A" "$DISPLAY_A"
PID_A=$PROGRAM_PID LOG_A=$PROGRAM_LOG
step "starting computer B two hours behind"
# A sanitizer build wants its runtime first among the libraries; the
# preloaded clock comes first here, which is harmless. Its allocator must not
# read the clock (to time returning memory): the preloaded clock allocates
# while it starts, and the allocator would wait on itself.
start_computer "$HOME_B" "$DISPLAY_B" LD_PRELOAD="$FAKETIME_LIB" FAKETIME=-2h \
    FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1"
PID_B=$PROGRAM_PID LOG_B=$PROGRAM_LOG

step "the panels' heights at the standard row size"
on A
summon
STANDARD_A=$(panel_height)
shot standard
put_away
on B
summon
STANDARD_B=$(panel_height)
shot standard
put_away

step "Row Size → Slim on A reaches the sync file"
on A
menu_path Appearance "Row Size" Slim
wait_stored rowSize Slim "the menu's choice"
wait_height '<' "$STANDARD_A" "Slim on A"
shot slim
wait_until 15 test -s "$SYNC_FILE" || fail "A wrote no sync file"
wait_until 10 has_value "$SYNC_FILE" rowSize Slim ||
    fail "the sync file holds rowSize \"$(plist_value "$SYNC_FILE" rowSize)\", not Slim"
MACHINE_A=$(plist_value "$SYNC_FILE" machine)
STAMP_A=$(plist_value "$SYNC_FILE" stamp)
[[ -n $MACHINE_A && -n $STAMP_A ]] || fail "the sync file names no writer or stamp"
put_away

step "B takes Slim at its next pull"
on B
summon
wait_stored rowSize Slim "B's pull"
wait_height '<' "$STANDARD_B" "Slim on B"
# A's rows, written under A's home, now point into B's.
wait_until 10 grep -q "$HOME_B/Docs/plan.txt" <(base64 -d <<<"$(stored customTabs)") ||
    fail "B's rows do not point into B's home"
shot slim
put_away

step "Row Size → Standard on B, two hours behind, wins the file"
menu_path Appearance "Row Size" Standard
wait_stored rowSize Standard "the menu's choice on B"
wait_until 15 has_value "$SYNC_FILE" rowSize Standard ||
    fail "B's change did not reach the sync file"
MACHINE_B=$(plist_value "$SYNC_FILE" machine)
STAMP_B=$(plist_value "$SYNC_FILE" stamp)
[[ $MACHINE_B != "$MACHINE_A" ]] || fail "the file written from B names A's machine"
awk -v a="$STAMP_A" -v b="$STAMP_B" 'BEGIN { exit !(b > a) }' ||
    fail "B's stamp $STAMP_B is not above A's $STAMP_A"
# B's clock is behind: the file's date says so.
WRITTEN=$(date -u -d "$(plist_value "$SYNC_FILE" exportedDate)" +%s)
BEHIND=$(($(date -u +%s) - WRITTEN))
((BEHIND > 7000 && BEHIND < 7400)) || fail "B's clock is $BEHIND s behind, not two hours"
wait_height '==' "$STANDARD_B" "Standard on B"
shot standard-again
put_away

step "A takes Standard at its next pull"
on A
summon
wait_stored rowSize Standard "A's pull"
wait_height '==' "$STANDARD_A" "Standard on A"
shot standard-again
put_away

step "A exports its settings"
EXPORTED=$TRANSFER/from-a.plist
menu_path "Import & Export" "Export .* Settings…"
wait_until 10 eval 'ui_report $PID $LOG; [[ -n $(ui_point button Save) ]]' ||
    fail "the export opened no save panel"
wait_until 10 has_keyboard "Export .* Settings" || fail "the save panel never had the keyboard"
shot export-panel
# The file name field has the focus, the proposed name selected.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$EXPORTED"
xdotool key Return
wait_until 10 test -s "$EXPORTED" || fail "nothing was exported"
wait_until 10 eval 'ui_report $PID $LOG; [[ -n $(ui_point label "Settings exported") ]]' ||
    fail "the export did not report \"Settings exported\""
shot exported
click button OK
has_value "$EXPORTED" exportedHome "$HOME_A" || fail "the export names no home of A"
has_value "$EXPORTED" rowSize Standard || fail "the export holds no rowSize Standard"
grep -q iCloudSyncMachine "$EXPORTED" && fail "the export carries this computer's sync id"
wait_until 10 eval '[[ -n $(shown_panel) ]]' || fail "the panel did not come back"
put_away

step "A changes on: Extra Slim reaches B"
menu_path Appearance "Row Size" "Extra Slim"
wait_stored rowSize "Extra Slim" "the menu's choice"
wait_until 15 has_value "$SYNC_FILE" rowSize "Extra Slim" ||
    fail "Extra Slim did not reach the sync file"
put_away
on B
summon
wait_stored rowSize "Extra Slim" "B's pull"
SLIMMEST_B=$(panel_height)
put_away

step "B imports A's export"
menu_path "Import & Export" "Import .* Settings…"
wait_until 10 eval 'ui_report $PID $LOG; [[ -n $(ui_point button Open) ]]' ||
    fail "the import opened no open panel"
wait_until 10 has_keyboard "Import .* Settings" || fail "the open panel never had the keyboard"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$EXPORTED"
xdotool key Return
# The confirmation, then the report.
click button Replace
wait_until 10 eval 'ui_report $PID $LOG; [[ -n $(ui_point label "Settings imported") ]]' ||
    fail "the import did not report \"Settings imported\""
shot imported
click button "Show .*"
wait_stored rowSize Standard "the import"
plistutil -i "$(settings_of "$HOME_B")" -f xml | tr -d '\n\t' |
    grep -q '<key>iCloudSync</key><true/>' ||
    fail "the import turned sync off on B"
wait_height '>' "$SLIMMEST_B" "the imported Standard on B"
shot imported-panel
# A pulls only when its panel shows, so B's push must be in the file first.
wait_until 15 has_value "$SYNC_FILE" rowSize Standard ||
    fail "the import on B did not reach the sync file"

step "the import on B reaches A at its next pull"
# (Taken before the preset: a pull applies a newer file of another computer
# over a change not yet sent, after a backup.)
on A
summon
wait_stored rowSize Standard "A's pull after the import"
put_away

step "a preset opened from the desktop on A: Preset added, Use Now applies it"
# The file type and the program registered as run.sh does (A's home is the
# harness's, so its environment is the test's own).
RESOURCES=$(cd "$(dirname "$0")/../../src/resources/linux" && pwd)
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
printf '%s\n' "${entry//@EXEC@/$exec_path}" \
    >"$XDG_DATA_HOME/applications/com.corvanelabs.quillomar.desktop"
printf '[Default Applications]\napplication/x-quillomar-preset=com.corvanelabs.quillomar.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
update-mime-database "$XDG_DATA_HOME/mime" >"$E2E_LOGS/mime.log" 2>&1
update-desktop-database "$XDG_DATA_HOME/applications" >>"$E2E_LOGS/mime.log" 2>&1
export XDG_DATA_DIRS=$XDG_DATA_HOME:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}
PRESET=$TRANSFER/Roomy.quillomarpreset
cat >"$PRESET" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>QuillomarPresetVersion</key><integer>1</integer>
<key>name</key><string>Roomy</string>
<key>exportedHome</key><string>/home/ann</string>
<key>includesRows</key><false/>
<key>settings</key><dict><key>rowSize</key><string>Slim</string></dict>
</dict></plist>
PLIST
on A
[[ $(stored rowSize) != Slim ]] || fail "A has the preset's row size already"
# The copy gio starts hands the file to A through A's runtime folder.
XDG_RUNTIME_DIR=$HOME_A/run gio open "$PRESET" >"$E2E_LOGS/gio.log" 2>&1 ||
    fail "gio could not open the preset"
wait_until 20 eval 'ui_report $PID $LOG; [[ -n $(ui_point label "Preset added") ]]' ||
    fail "opening the preset showed no \"Preset added\""
shot preset-added
click button "Use Now"
click button "Use Preset"
wait_stored rowSize Slim "the preset"
ls "$HOME_A"/.local/share/Quillomar/Presets/*.quillomarpreset >/dev/null 2>&1 ||
    fail "the preset was not kept among A's presets"
wait_until 10 eval '[[ -n $(shown_panel) ]]' || fail "the panel did not come back after the preset"
shot preset-used

is_running "$PID_A" || fail "A ended"
is_running "$PID_B" || fail "B ended"
