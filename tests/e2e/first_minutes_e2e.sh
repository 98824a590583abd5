#!/usr/bin/env bash
# The first minutes with the real program on a real X server, as a new user
# meets them:
# - a double tap of Alt whose second Alt is let go the moment the panel maps
#   (through XTest, no delay) leaves no Alt behind: Return opens the one match
#   instead of searching the web, a click on a tile opens it, and the next tap
#   hides the panel and a double tap shows it again;
# - the first showing after the start is laid out as the second one (the two
#   screenshots of the panel are the same), at scale 1 and again at scale 2;
# - after the settings menu closes, by Escape, by choosing an item or by a
#   click on the panel, what is typed goes to the search bar;
# - the row's add tile offers the installed applications by name: typing
#   "calc" and Return adds XCalc to the row.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/first_minutes_e2e.
source "$(dirname "$0")/harness.sh" "$@"
TAP_AT_MAP=$(readlink -f "${2:?usage: $0 quillomar tap_at_map}")
command -v convert >/dev/null || fail "convert (ImageMagick) is missing; run scripts/install-deps.sh"
command -v compare >/dev/null || fail "compare (ImageMagick) is missing; run scripts/install-deps.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.search.debug=true;quillomar.ui.debug=true"

APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
MARKS=$HOME/marks
ICONS=$HOME/icons
mkdir -p "$APPS" "$BIN" "$MARKS" "$ICONS"
app() { # id name colour: an entry with a one-colour icon whose program leaves a mark
    local id=$1 name=$2 colour=$3
    printf '#!/bin/sh\necho ran >>"%s/%s"\n' "$MARKS" "$id" >"$BIN/$id"
    chmod +x "$BIN/$id"
    convert -size 64x64 "xc:$colour" "$ICONS/$id.png"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\nIcon=%s\n' \
        "$name" "$BIN/$id" "$ICONS/$id.png" >"$APPS/$id.desktop"
}
app zebrapad ZebraPad '#ff00ff'
app otter "Otter Mail" '#00ffff'
app yak Yak '#ffff00'
printf '[Desktop Entry]\nType=Application\nName=XCalc\nExec=xcalc\n' >"$APPS/xcalc.desktop"
rows=$(printf '[{"name":"Apps","paths":["%s","%s"]},{"name":"More","paths":["%s"]}]' \
    "$APPS/zebrapad.desktop" "$APPS/otter.desktop" "$APPS/yak.desktop")
write_settings customTabs "$rows"
opened() { [[ -s $MARKS/$1 ]]; }
runs() { [[ -s $MARKS/$1 ]] && wc -l <"$MARKS/$1" || echo 0; }

report() { last_search; }
searched() { # text: the search bar reports the text
    [[ $(report) == *" text=$1" && $(report) != *label=none* ]]
}

one_window() { [[ $(visible_windows "$PROGRAM_PID" | wc -l) == 1 ]]; }
no_window() { [[ -z $(visible_windows "$PROGRAM_PID") ]]; }
quick_tap() { # the second Alt let go as the panel maps
    "$TAP_AT_MAP" >>"$E2E_LOGS/tap_at_map.log" 2>&1 || fail "tap_at_map failed"
    wait_until 10 one_window || fail "the quick double tap did not bring the panel up"
    PANEL=$(panel_window)
}
icons_in() { # the panel has every icon it asked the workers for
    ui_report "$PROGRAM_PID" "$PROGRAM_LOG"
    grep -qx 'reading 0' <<<"$UI_REPORT" && ! grep -q '^reading [1-9]' <<<"$UI_REPORT"
}
panel_shot() { # out: the panel window's own pixels, once its icons are in
    # A picture read slowly (a theme's drawing in an instrumented build on a
    # busy machine takes seconds) would otherwise still be missing.
    wait_until 30 icons_in || fail "the panel's icons were never all read"
    # Once more round the program's loop, so the repaint the last icon asked for is done.
    ui_report "$PROGRAM_PID" "$PROGRAM_LOG"
    wait_until 10 timeout 10 import -display "$DISPLAY" -window "$PANEL" "$1" ||
        fail "no picture of the panel"
}
same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
centre_of() { # colour: the centre of the pixels of that colour on the screen, as "x y"
    local shot=$E2E_TMP/screen.png box
    grab_screen "$shot"
    box=$(convert "$shot" -alpha off -fill black +opaque "$1" -fill white -opaque "$1" -trim \
        -format '%w %h %X %Y' info: 2>/dev/null)
    local w h x y
    read -r w h x y <<<"$box"
    ((w > 4 && h > 4)) || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}

start_display
step "starting the program"
start_program
wait_for_hotkeys

step "the first showing after the start, the second Alt let go as it maps"
quick_tap
sleep 1
panel_shot "$E2E_TMP/first.png"
screenshot first-showing >/dev/null

step "Return opens the one match, not a web search"
xdotool type --delay 40 zebrap
wait_until 10 searched zebrap || fail "typing did not reach the search bar: $(report)"
xdotool key Return
wait_until 10 opened zebrapad || fail "Return did not open ZebraPad after the quick tap"
wait_until 10 no_window || fail "the panel stayed after opening"

step "the second showing looks as the first"
quick_tap
sleep 1
panel_shot "$E2E_TMP/second.png"
screenshot second-showing >/dev/null
same "$E2E_TMP/first.png" "$E2E_TMP/second.png" || {
    cp "$E2E_TMP/first.png" "$E2E_TMP/second.png" "$E2E_LOGS/"
    fail "the first showing is laid out unlike the second"
}

step "a click on a tile opens it"
read -r x y < <(centre_of '#00ffff') || fail "Otter Mail's tile is not on the screen"
before=$(runs otter)
xdotool mousemove "$x" "$y" click 1
wait_until 10 eval '(( $(runs otter) > before ))' || fail "a click on Otter Mail opened nothing"
wait_until 10 no_window || fail "the panel stayed after the click"

step "a third tap hides the panel and a double tap shows it again"
quick_tap
xdotool key alt
wait_until 10 no_window || fail "one tap after the quick double tap did not hide the panel"
double_tap_alt
wait_until 10 one_window || fail "the next double tap did not show the panel"
PANEL=$(panel_window)
screenshot shown-again >/dev/null

# The settings menu, opened with a click on the cog at the footer's right end.
menu_open() { [[ $(visible_windows "$PROGRAM_PID" | wc -l) -ge 2 ]]; }
open_settings() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$PANEL")"
    xdotool mousemove $((X + WIDTH - 34)) $((Y + HEIGHT - 24)) click 1
    wait_until 10 menu_open || fail "a click on the cog opened no menu"
}
types_into_search() { # what: typing after the menu closed reaches the search bar
    wait_until 10 eval '! menu_open' || fail "$1: the menu did not close"
    one_window || fail "$1: the panel went away"
    xdotool type --delay 40 otter
    wait_until 10 searched otter || fail "$1: typing after the menu closed went nowhere: $(report)"
    xdotool key Escape
    wait_until 10 eval '[[ $(report) == *label=none* ]]' || fail "$1: Escape did not end the search"
}

step "the settings menu closed by Escape"
open_settings
screenshot settings-menu >/dev/null
xdotool key Escape
types_into_search "Escape"
screenshot after-escape >/dev/null

step "the settings menu closed by choosing an item"
open_settings
# Hotkey (after Workspace) → its first choice, the double tap of Alt already chosen.
xdotool key Down Down Right Return
types_into_search "an item chosen"
screenshot after-choosing >/dev/null

step "the settings menu closed by a click on the panel"
open_settings
eval "$(xdotool getwindowgeometry --shell "$PANEL")"
xdotool mousemove $((X + 30)) $((Y + HEIGHT - 6)) click 1
types_into_search "a click on the panel"
screenshot after-click >/dev/null

step "the add tile opens the application chooser; typing calc and Return adds XCalc"
xdotool key Escape
wait_until 10 no_window || fail "Escape did not put the panel away"
quick_tap
# ZebraPad, Otter Mail, then the row's add tile.
xdotool key Right Right Right Return
chooser() { xdotool search --onlyvisible --name 'Apps' 2>/dev/null | head -n1; }
wait_until 10 eval '[[ -n $(chooser) ]]' || fail "the add tile opened no chooser"
xdotool windowactivate --sync "$(chooser)" >/dev/null 2>&1 || true
xdotool type --delay 60 calc
sleep 0.5
screenshot chooser-calc >/dev/null
xdotool key Return
wait_until 10 grep -qa "$APPS/xcalc.desktop" "$SETTINGS_FILE" ||
    fail "XCalc was not added to the row"
wait_until 10 one_window || fail "the panel did not come back after adding"
screenshot xcalc-added >/dev/null

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"

step "at twice the scale, the first showing after a start looks as the second"
export QT_SCALE_FACTOR=2
start_program
wait_for_hotkeys
quick_tap
sleep 1
panel_shot "$E2E_TMP/first-2x.png"
screenshot first-showing-2x >/dev/null
xdotool key alt
wait_until 10 no_window || fail "one tap did not hide the panel at twice the scale"
quick_tap
sleep 1
panel_shot "$E2E_TMP/second-2x.png"
screenshot second-showing-2x >/dev/null
same "$E2E_TMP/first-2x.png" "$E2E_TMP/second-2x.png" || {
    cp "$E2E_TMP/first-2x.png" "$E2E_TMP/second-2x.png" "$E2E_LOGS/"
    fail "at twice the scale, the first showing is laid out unlike the second"
}
unset QT_SCALE_FACTOR
is_running "$PROGRAM_PID" || fail "the program ended at twice the scale"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
