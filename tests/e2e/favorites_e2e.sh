#!/usr/bin/env bash
# Websites from a browser's favourites on the real panel: with a Chromium
# profile and a Chromium desktop entry in the test's home, the website dialog
# of a new websites row offers "From Favorites…", which shows the favourites
# picker with Chromium (the default browser) ticked and its bar's folders
# listed; the links of the one folder ticked fill the row and are stored.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/favorites_e2e.
# Argument: the panel driver.
source "$(dirname "$0")/harness.sh" "$@"

step "a Chromium profile, its desktop entry and the https default"
mkdir -p "$XDG_CONFIG_HOME/chromium/Default" "$XDG_DATA_HOME/applications"
cat >"$XDG_CONFIG_HOME/chromium/Default/Bookmarks" <<'JSON'
{"roots": {
  "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
    {"type": "url", "name": "Loose", "url": "https://loose.example/lost"},
    {"type": "folder", "name": "News", "children": [
      {"type": "url", "name": "Alpha", "url": "https://news.example/alpha"},
      {"type": "folder", "name": "More", "children": [
        {"type": "url", "name": "Beta", "url": "https://news.example/beta"},
        {"type": "url", "name": "Script", "url": "javascript:alert(1)"}]}]},
    {"type": "folder", "name": "Tools", "children": [
      {"type": "url", "name": "Gamma", "url": "https://tools.example/gamma"}]}]},
  "other": {"type": "folder", "name": "Other", "children": []}},
 "version": 1}
JSON
cat >"$XDG_DATA_HOME/applications/chromium.desktop" <<'ENTRY'
[Desktop Entry]
Type=Application
Name=Chromium
Exec=/bin/false %U
MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;
ENTRY
printf '[Default Applications]\nx-scheme-handler/https=chromium.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"

start_display
start_driver
click_at() { # x y: a left click there
    xdotool mousemove --sync "$1" "$2" click 1
}
control() { # text: the point and tick of a button or list item of the window in front
    local answer
    answer=$(ask "control $1" control)
    [[ $answer != none ]] || fail "no control \"$1\" is shown"
    echo "$answer"
}
dialogs_after() { # n: more than n dialogs have opened
    (($(count dialog) > $1))
}
front_is_not() { # window id: the keyboard has gone to another window
    local active
    active=$(xdotool getactivewindow 2>/dev/null) && [[ -n $active && $active != "$1" ]]
}

step "showing the panel"
show_placed

step "a new websites row below Folders, from the row's menu"
FOLDERS=$(ask "rowof Folders" rowof)
read -r TX TY < <(ask "point tile $FOLDERS 0" point)
xdotool mousemove --sync "$TX" "$TY" click 3
wait_until 10 grep -q "^menu |" "$DRIVER_LOG" || fail "the right-click menu did not open"
read -r X Y < <(ask "item New Row Below" item)
[[ $X != none ]] || fail "the menu has no New Row Below"
xdotool mousemove --sync "$X" "$Y"
wait_until 10 grep -q "^menu New Row Below|" "$DRIVER_LOG" || fail "New Row Below did not open"
read -r X Y < <(ask "item Row for Websites…" item)
[[ $X != none ]] || fail "New Row Below has no Row for Websites…"
DIALOGS=$(count dialog)
click_at "$X" "$Y"
wait_until 10 dialogs_after "$DIALOGS" || fail "no name was asked"
wait_until 10 front_is_not "$PANEL" || fail "the name prompt did not take the keyboard"
xdotool type --delay 20 "Sites"
xdotool key Return

step "From Favorites… in the website dialog"
wait_until 10 dialogs_after $((DIALOGS + 1)) || fail "the website dialog did not open"
wait_until 10 eval '[[ $(ask "control From Favorites…" control) != none ]]' ||
    fail "the website dialog has no From Favorites… button"
screenshot favorites-website-dialog >/dev/null
FAVORITES=$(control "From Favorites…")
read -r X Y _ <<<"$FAVORITES"
click_at "$X" "$Y"
wait_until 10 dialogs_after $((DIALOGS + 2)) || fail "the favourites picker did not open"
wait_until 10 eval '[[ $(xdotool getactivewindow getwindowname 2>/dev/null) == "Add Websites from Favorites" ]]' ||
    fail "the window in front is not the favourites picker: $(xdotool getactivewindow getwindowname 2>&1)"

step "the picker lists Chromium's bar folders, Chromium ticked"
CHROMIUM=$(control "Chromium")
[[ $CHROMIUM == *" 1" ]] || fail "the default browser is not ticked: $CHROMIUM"
NEWS=$(control "News  —  2 websites")
[[ $NEWS == *" 0" ]] || fail "News is ticked before the user ticked it: $NEWS"
read -r NX NY _ <<<"$NEWS"
TOOLS=$(control "Tools  —  1 website")
[[ $TOOLS == *" 0" ]] || fail "Tools is ticked before the user ticked it: $TOOLS"
[[ $(ask "control Loose" control) == none ]] || fail "a loose link of the bar is listed as a folder"
screenshot favorites-picker >/dev/null

step "ticking News and adding"
click_at "$NX" "$NY"
wait_until 10 eval '[[ $(control "News  —  2 websites") == *" 1" ]]' || fail "News did not get ticked"
screenshot favorites-ticked >/dev/null
ADD=$(control "Add")
read -r X Y _ <<<"$ADD"
click_at "$X" "$Y"

step "the row holds News's links, stored"
wait_until 10 eval '[[ $(ask rows rows) == "Folders="*"|Sites=alpha,beta|Notes="* ]]' ||
    fail "the row was not filled from News: $(ask rows rows)"
wait_until 10 grep -qa '"name":"Sites","paths":\["https://news.example/alpha","https://news.example/beta"\]' \
    "$SETTINGS_FILE" || fail "the filled row is not stored in $SETTINGS_FILE"
wait_until 10 grep -qa 'org.chromium.Chromium' "$SETTINGS_FILE" || fail "the ticked browser was not remembered"
wait_until 10 eval '[[ $(ask visible visible) == 1 ]]' || fail "the panel did not come back"
screenshot favorites-added >/dev/null

tell quit
wait_for_exit "$DRIVER_PID" 10 || fail "the driver did not end"
step "done: screenshots in $E2E_ARTIFACTS"
