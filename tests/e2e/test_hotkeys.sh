#!/usr/bin/env bash
# The hotkeys on a real X server, with xev in front as the application the
# user works in: a chosen combination is swallowed (xev never sees its key),
# a double tap of Alt lets both Alt presses through and loses none of the
# letters typed right after it, a combination the window manager owns is
# refused with a message, one tap of Alt closes the panel and gives the
# keyboard back to xev, and under a top panel (tint2) holding only its tray
# the program's glyph shows there and opens the settings menu, and a double
# click on the panel's bare strip opens and closes the panel; without a
# window manager the hotkey still opens and closes it and xev gets the focus back.
source "$(dirname "$0")/harness.sh" "$@"

for tool in xev tint2; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done

XEV_LOG=$E2E_LOGS/xev.log
xev_window() { first_of find_windows --onlyvisible --name '^Event Tester$' 2>/dev/null; }
start_xev() {
    xev -geometry 400x300+200+200 >"$XEV_LOG" 2>&1 &
    E2E_PIDS+=($!)
    wait_until 20 eval '[[ -n $(xev_window) ]]' || fail "xev did not show its window"
    XEV=$(xev_window)
}
front_xev() {
    xdotool windowactivate --sync "$XEV" >/dev/null 2>&1 || true
    wait_until 5 eval '[[ $(xdotool getactivewindow) == "$XEV" ]]' || fail "xev did not come to the front"
}
# The keysyms xev received in key presses since line $1 of its log, one a line.
xev_presses() {
    tail -n +"${1:-1}" "$XEV_LOG" | grep -A2 '^KeyPress' | grep -o 'keysym 0x[0-9a-f]*, [A-Za-z_0-9]*' |
        sed 's/.*, //'
}
xev_mark() { wc -l <"$XEV_LOG"; }

start_display
OPENBOX_PID=${E2E_PIDS[-1]}
start_xev

step "Super+Space, the chosen combination, is swallowed"
write_settings switcherHotkey controlSpace
start_program
program=$PROGRAM_PID
wait_for_hotkeys
front_xev
mark=$(xev_mark)
xdotool key super+space
# The panel comes forward and takes the keyboard.
panel_front() { [[ $(xdotool getactivewindow 2>/dev/null) != "$XEV" ]]; }
wait_until 5 panel_front || fail "Super+Space did not bring the panel forward"
wait_until 5 eval 'xev_presses $mark | grep -qx Super_L' || fail "xev did not see the Super key itself"
screenshot panel-combination >/dev/null
seen=$(xev_presses "$mark" | tr '\n' ' ')
echo "e2e: xev saw: $seen"
[[ $seen == *Super_L* ]] || fail "xev did not see the Super key itself"
[[ $seen != *space* ]] || fail "the Space of Super+Space reached xev"
stop_program "$program"

step "a double tap of Alt lets both presses through and brings the panel forward"
write_settings switcherHotkey doubleOption
start_program
program=$PROGRAM_PID
wait_for_hotkeys
# The keyboard is held from when the tap is read. The start's last steps
# still busy the program after its panel is built; on a loaded machine they
# made it read the tap a third of a second late, and the letters went to the
# window behind first. Keys typed at once are checked on a program at rest.
wait_until 30 grep -q "^quillomar.start: menu bar icon, login item, settings file" "$PROGRAM_LOG" ||
    fail "the program's start did not end"
front_xev
mark=$(xev_mark)
double_tap_alt
xdotool type --delay 20 "abc"
wait_until 5 panel_front || fail "a double tap of Alt did not bring the panel forward"
wait_until 5 eval '[[ $(xev_presses $mark | grep -cx Alt_L) -eq 2 ]]' || fail "xev did not see both Alt presses"
screenshot panel-double-tap >/dev/null
seen=$(xev_presses "$mark" | tr '\n' ' ')
echo "e2e: xev saw: $seen"
# The letters typed at once belong to the panel, not to the program behind it.
[[ $(xev_presses "$mark" | grep -cx '[abc]') -eq 0 ]] || fail "letters typed after the double tap reached xev"

step "one tap of Alt closes the panel and xev has the keyboard again"
panel_mapped() { [[ -n $(visible_windows "$program") ]]; }
panel_mapped || fail "the panel is not mapped"
xdotool key alt
wait_until 5 eval '! panel_mapped' || fail "one tap of Alt did not close the panel"
wait_until 5 eval '[[ $(xdotool getactivewindow) == "$XEV" ]]' || fail "xev is not active again"
screenshot panel-closed >/dev/null
mark=$(xev_mark)
xdotool type --delay 20 "xyz"
wait_until 5 eval '[[ $(xev_presses $mark | grep -cx "[xyz]") -eq 3 ]]' ||
    fail "xev did not get the keys typed after the panel closed"
stop_program "$program"

step "a combination the window manager owns is refused and the user told"
write_settings switcherHotkey optionSpace
start_program
program=$PROGRAM_PID
wait_for_window "$program" 30 || fail "no message about the taken hotkey"
screenshot hotkey-taken >/dev/null
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
xdotool key Return
wait_until 10 eval '[[ -z $(visible_windows $program) ]]' || fail "the message did not close"
is_running "$program" || fail "the program ended after the message"
stop_program "$program"

step "a top panel that starts later gets the glyph in its tray, and it opens the menu"
write_settings switcherHotkey doubleOption
start_program
program=$PROGRAM_PID
wait_for_hotkeys
cat >"$E2E_TMP/tint2rc" <<'RC'
panel_items = S
panel_position = top center horizontal
panel_size = 100% 30
panel_margin = 0 0
panel_padding = 2 0 2
panel_dock = 0
wm_menu = 0
panel_layer = top
strut_policy = follow_size
systray_padding = 2 2 4
systray_icon_size = 24
RC
tint2 -c "$E2E_TMP/tint2rc" >"$E2E_LOGS/tint2.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 20 eval '[[ -n $(find_windows --onlyvisible --class "^tint2$" 2>/dev/null) ]]' ||
    fail "tint2 did not start"
tray_icon() { first_of find_windows --onlyvisible --pid "$program" 2>/dev/null; }
wait_until 20 eval '[[ -n $(tray_icon) ]]' || fail "the glyph never showed in the tray"
icon=$(tray_icon)
in_top_panel() { # the icon, once embedded, lies in the 30-pixel strip
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    ((Y < 30))
}
wait_until 10 in_top_panel || fail "the tray icon is not in the top panel (y=$Y)"
screenshot tray-glyph >/dev/null
xdotool mousemove --window "$icon" 10 10 click 1
menu_open() { [[ $(visible_windows "$program" | grep -vcx "$icon") -ge 1 ]]; }
wait_until 10 menu_open || fail "a click on the glyph opened no menu"
screenshot tray-menu >/dev/null
xdotool key Escape
wait_until 10 eval '! menu_open' || fail "the menu did not close"

step "a double click on the bare top panel toggles the panel"
# Away from the tray icon at the right, on the panel's own empty strip.
panel_shown() { [[ $(visible_windows "$program" | grep -vcx "$icon") -ge 1 ]]; }
front_xev
xdotool mousemove 300 12 click --repeat 2 --delay 80 1
wait_until 10 panel_shown || fail "a double click on the top panel did not open the panel"
screenshot strip-opened >/dev/null
# A little further along, so that it is not counted as a third and fourth click.
xdotool mousemove 340 12 click --repeat 2 --delay 80 1
wait_until 10 eval '! panel_shown' || fail "a second double click did not close the panel"
wait_until 5 eval '[[ $(xdotool getactivewindow) == "$XEV" ]]' || fail "xev is not active again"

step "without a window manager the hotkey still opens and closes, and the focus goes back"
e2e_stop "$OPENBOX_PID"
xdotool windowfocus --sync "$XEV" >/dev/null 2>&1 || true
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
wait_until 10 has_focus "$XEV" || fail "could not focus xev"
double_tap_alt
wait_until 10 panel_shown || fail "a double tap of Alt did not open the panel without a window manager"
wait_until 10 eval '! has_focus $XEV' || fail "the panel did not take the keyboard"
screenshot no-wm-open >/dev/null
xdotool key alt
wait_until 10 eval '! panel_shown' || fail "one tap of Alt did not close the panel without a window manager"
wait_until 10 has_focus "$XEV" || fail "the focus did not go back to xev"
step "done"
