#!/usr/bin/env bash
# Opening at login, the import from SuperTab 5 and the whole settings menu, on
# a real X server under openbox, with the program installed in the test
# home's ~/.local/bin:
# - its first start writes its XDG autostart entry, which names the installed
#   copy and passes desktop-file-validate; openbox's autostart runner
#   (openbox-autostart, through python3-xdg) then starts it from that entry;
#   cog → Open at Login removes the entry, and the next start writes none;
# - with SuperTab 5's state file in ~/Library/Preferences (a binary property
#   list the test writes), Import & Export → Import from SuperTab 5… →
#   Replace My Rows → Show Switcher: the panel shows SuperTab's rows and
#   their files (screenshot "imported"), and the store holds them;
# - every submenu of the settings menu, and every submenu inside one, opens
#   with the pointer resting on its item (a screenshot of each, "menu-…").
# Clicks and pointer moves go to the places the program reports (logging
# category quillomar.ui). Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/loginmenu_e2e.
source "$(dirname "$0")/harness.sh" "$@"
AUTOSTART_RUNNER=
for runner in /usr/lib/*/openbox-autostart /usr/libexec/openbox-autostart; do
    [[ -x $runner ]] && AUTOSTART_RUNNER=$runner && break
done
[[ -n $AUTOSTART_RUNNER ]] || fail "openbox's autostart runner is missing; run scripts/install-deps.sh"
/usr/bin/python3 -c 'import xdg.DesktopEntry' 2>/dev/null ||
    fail "python3-xdg is missing (openbox's autostart runner needs it); run scripts/install-deps.sh"
for tool in plistutil desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.ui.debug=true"
# The session's system-wide autostart folders are not the test's: an empty one.
export XDG_CONFIG_DIRS=$E2E_TMP/xdg
mkdir -p "$XDG_CONFIG_DIRS"

INSTALLED=$HOME/.local/bin/quillomar
ENTRY=$XDG_CONFIG_HOME/autostart/com.corvanelabs.quillomar.desktop
DOCS=$HOME/Docs
MUSIC=$HOME/Music
SUPERTAB=$HOME/Library/Preferences
mkdir -p "$(dirname "$INSTALLED")" "$DOCS" "$MUSIC" "$SUPERTAB"
cp "$E2E_PROGRAM" "$INSTALLED"
E2E_PROGRAM=$INSTALLED
for doc in plan.txt notes.txt; do printf 'text\n' >"$DOCS/$doc"; done
# The installed copy asks for the agreement and opens the setup window at its
# first start; here both were seen before.
AGREED=$(sed -n 's/.*version = QStringLiteral("\([^"]*\)").*/\1/p' \
    "$(dirname "$0")/../../src/install/LicenseAgreementWindow.h")
[[ -n $AGREED ]] || fail "the agreement's version is not found in the sources"
write_settings customTabs "[{\"name\":\"Before\",\"paths\":[\"$DOCS/plan.txt\"]}]" \
    eulaAcceptedVersion "$AGREED" setupShownForBuild "$(stat -c %Y "$INSTALLED")"

# Escape, and the panel gone before the next step: a double tap that comes
# while it is still up would close it instead.
put_away() {
    xdotool key --clearmodifiers Escape
    wait_until 10 eval '[[ -z $(panel_window) ]]' || fail "Escape did not put the panel away"
}
report() { ui_report "$PROGRAM_PID" "$PROGRAM_LOG"; }
click() { ui_click "$PROGRAM_PID" "$PROGRAM_LOG" "$@"; }
wait_control() { # kind name what: waits until the program shows the control
    KIND=$1 NAME=$2
    wait_until 10 eval 'report; [[ -n $(ui_point "$KIND" "$NAME") ]]' || fail "$3: no $1 \"$2\""
}

start_display

step "the installed copy's first start writes its autostart entry"
start_program
wait_for_hotkeys
wait_until 10 test -s "$ENTRY" || fail "no autostart entry at $ENTRY"
desktop-file-validate "$ENTRY" >"$E2E_LOGS/validate.log" 2>&1 ||
    fail "the entry is refused: $(cat "$E2E_LOGS/validate.log")"
grep -qx "Exec=\"$INSTALLED\"" "$ENTRY" || fail "the entry does not start the copy: $(cat "$ENTRY")"
wait_until 10 eval '[[ $(plist_value "$SETTINGS_FILE" loginItemSetUp) == true ]]' ||
    fail "the first registration is not stored"
cp "$ENTRY" "$E2E_LOGS/autostart-entry.desktop"
stop_program "$PROGRAM_PID"

step "openbox's autostart runner starts it from the entry"
E2E_RUNS=$((E2E_RUNS + 1))
PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS-autostarted.log
"$E2E_OFFLINE_RUN" "$AUTOSTART_RUNNER" OPENBOX >"$PROGRAM_LOG" 2>&1
autostarted() { # the pid of the copy started from the entry
    local pid
    for pid in $(pgrep -xf "$INSTALLED" || true); do
        e2e_ours "$pid" && echo "$pid"
    done
}
wait_until 20 eval '[[ -n $(autostarted) ]]' || fail "the autostart runner started no copy"
PROGRAM_PID=$(autostarted | head -n1)
E2E_PIDS+=("$PROGRAM_PID")
wait_for_hotkeys

step "cog → Open at Login removes the entry"
summon
click button Settings
click item "Open at Login"
wait_until 10 eval '[[ ! -e $ENTRY ]]' || fail "the entry stayed: $(cat "$ENTRY")"
stop_program "$PROGRAM_PID"

step "the next start writes no entry"
start_program
wait_for_hotkeys
# Set up at start, before the panel can show.
summon
[[ ! -e $ENTRY ]] || fail "a start after switching it off wrote the entry again"
wait_until 10 eval '[[ $(plist_value "$SETTINGS_FILE" loginItemPath) == "$INSTALLED" ]]' ||
    fail "the installed copy's path is not stored: $(plist_value "$SETTINGS_FILE" loginItemPath)"
put_away

step "Import from SuperTab 5… → Replace My Rows shows SuperTab's rows"
item() { printf '<dict><key>ItemStateKey</key><dict>%s</dict></dict>' "$1"; }
path_item() { item "<key>Path</key><string>$1</string>"; }
custom_row() { # name colour items
    printf '<dict><key>TabRowProviderClassNameKey</key><string>CustomProvider</string>'
    printf '<key>TabRowProviderStateKey</key><dict><key>CustomProviderNameKey</key>'
    printf '<string>%s</string><key>ItemDetailsKey</key><array>%s</array></dict>' "$1" "$3"
    printf '%s</dict>' "$2"
}
RED='<key>kTabRowHasCustomColorKey</key><true/><key>kTabRowCustomColorRedKey</key><real>0.9</real><key>kTabRowCustomColorGreenKey</key><real>0.2</real><key>kTabRowCustomColorBlueKey</key><real>0.2</real>'
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
    printf '<key>kTabRowProviderStatesKey</key><array>'
    custom_row Work "$RED" "$(path_item "$DOCS/plan.txt")$(path_item "$DOCS/notes.txt")$(
        item '<key>URL</key><string>https://example.com/</string>')"
    printf '<dict><key>TabRowProviderClassNameKey</key><string>ActiveApplicationsProvider</string></dict>'
    custom_row Media "" "$(path_item "$MUSIC")"
    printf '</array></dict></plist>\n'
} >"$E2E_TMP/state.xml"
plistutil -i "$E2E_TMP/state.xml" -o "$SUPERTAB/com.spritec.supertab.state" -f bin ||
    fail "plistutil did not write the state file"
cat >"$E2E_TMP/settings.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>TabRowColorRed</key><real>0.1</real>
<key>TabRowColorGreen</key><real>0.3</real><key>TabRowColorBlue</key><real>0.6</real></dict></plist>
EOF
plistutil -i "$E2E_TMP/settings.xml" -o "$SUPERTAB/com.spritec.supertab.settings" -f bin ||
    fail "plistutil did not write the settings file"

summon
click button Settings
click item "Import & Export"
click item "Import from SuperTab 5…"
wait_control button "Replace My Rows" "the confirmation"
grep -q '^label .*Import 2 rows from SuperTab 5[?]' <<<"$UI_REPORT" ||
    fail "the confirmation asks: $(grep '^label' <<<"$UI_REPORT")"
screenshot confirmation >/dev/null
click button "Replace My Rows"
wait_control button "Show Switcher" "the report"
for line in "Imported 2 rows with 3 items[.]" \
    "1 item [(]such as web sites or clipboards[)] couldn’t be imported[.]"; do
    grep -q "^label .*$line" <<<"$UI_REPORT" ||
        fail "the report lacks \"$line\": $(grep '^label' <<<"$UI_REPORT")"
done
screenshot report >/dev/null
click button "Show Switcher"
shows_rows() {
    report
    local tile
    for tile in "Work[|][^|]*[|]$DOCS/plan[.]txt" "Work[|][^|]*[|]$DOCS/notes[.]txt" \
        "Media[|][^|]*[|]$MUSIC"; do
        [[ -n $(ui_point tile "$tile") ]] || return 1
    done
    [[ -z $(ui_point tile "Before[|].*") ]]
}
wait_until 10 shows_rows ||
    fail "the panel does not show SuperTab's rows: $(grep '^tile' <<<"$UI_REPORT")"
screenshot imported >/dev/null
# The settings writer stores the rows a moment after they are taken.
wait_until 10 eval '[[ $(stored_rows | tr -d " \n") == *"\"name\":\"Media\""* ]]' ||
    fail "the imported rows are not stored: $(stored_rows)"
ROWS=$(stored_rows | tr -d ' \n')
for want in '"name":"Work"' '"name":"Media"' "\"$DOCS/notes.txt\"" "\"$MUSIC\""; do
    [[ $ROWS == *"$want"* ]] || fail "the stored rows lack $want: $ROWS"
done
[[ $ROWS != *'"name":"Before"'* ]] || fail "the rows before the import stayed: $ROWS"
for key in individualRowCards solidCards; do
    wait_until 10 eval '[[ $(plist_value "$SETTINGS_FILE" "$key") == true ]]' ||
        fail "$key is not on after the import"
done
put_away

step "every submenu opens with the pointer"
menu_block() { # title: the report's lines of the open menu of that title
    awk -v title="$1" '
        # (the main menu has no title: its line is "menu" alone)
        $1 == "menu" || $1 == "window" {
            inside = $1 == "menu" && substr($0, length($1) + 2) == title
            next
        }
        inside' <<<"$UI_REPORT"
}
submenus_of() { # title: the names of the menu's items that open a submenu, in order
    menu_block "$1" | awk '$1 == "submenu" { sub(/^[^ ]+ [^ ]+ [^ ]+ /, ""); print }'
}
open_menus() { grep -c '^menu\( \|$\)' <<<"$UI_REPORT" || true; }
SHOTS=0
open_submenus() { # title depth: rests the pointer on each submenu item of the open menu of
    # that title (depth menus deep), in turn, and goes down into what opens. Items are
    # taken by their place: a menu may name two alike ("Icon Size" of each view).
    local parent=$1 depth=$2 names i at
    report
    mapfile -t names < <(submenus_of "$parent")
    for ((i = 0; i < ${#names[@]}; i++)); do
        report
        at=$(menu_block "$parent" | awk -v n=$((i + 1)) '$1 == "submenu" && ++k == n {
            print $2, $3; exit }')
        [[ -n $at ]] || fail "the item \"${names[i]}\" of \"$parent\" went away"
        xdotool mousemove "${at% *}" "${at#* }"
        # Open once its menu shows and the one opened before it has gone.
        SUBMENU=${names[i]} WANT_OPEN=$((depth + 2))
        wait_until 10 eval 'report; [[ -n $(menu_block "$SUBMENU") && $(open_menus) == "$WANT_OPEN" ]]' ||
            fail "resting on \"${names[i]}\" in \"${parent:-the settings menu}\" opened nothing"
        SHOTS=$((SHOTS + 1))
        screenshot "$(printf 'menu-%02d-%s' "$SHOTS" "$(tr -c 'A-Za-z0-9\n' '-' <<<"${names[i]}")")" >/dev/null
        OPENED+=("${names[i]}")
        open_submenus "${names[i]}" $((depth + 1))
    done
}
OPENED=()
summon
click button Settings
wait_until 10 eval 'report; [[ -n $(submenus_of "") ]]' || fail "the settings menu did not open"
mapfile -t TOP < <(submenus_of "")
WANT=("Workspace: Default" Hotkey "New Row" "Show Row" Appearance Options Language
    "Smart Features" "Sync Between Computers" Backups Presets "Import & Export")
[[ ${TOP[*]} == "${WANT[*]}" ]] || fail "the settings menu's submenus are: ${TOP[*]}"
open_submenus "" 0
echo "e2e: opened ${#OPENED[@]} submenus: ${OPENED[*]}"
xdotool key --clearmodifiers Escape Escape Escape Escape

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
