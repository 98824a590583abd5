#!/usr/bin/env bash
# A program the panel stays open for, on a real X server under openbox: with
# its desktop entry on the "stayOpenApps" list, a press in its window leaves
# the panel on screen but no longer floating, behind that window, and the
# release after it changes nothing; a press on the panel floats it in front
# again, and so does summoning it anew. A press in a window of a program not
# on the list still closes the panel. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/stayopen_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xmessage >/dev/null || fail "xmessage is missing; run scripts/install-deps.sh"

# The stay-open program is an xmessage named "stayer", known by its entry's
# StartupWMClass; a plain xmessage matches no entry.
APPS=$XDG_DATA_HOME/applications
mkdir -p "$APPS"
printf '[Desktop Entry]\nType=Application\nName=Stayer\nExec=xmessage -name stayer here\nStartupWMClass=stayer\n' \
    >"$APPS/stayer.desktop"
mkdir -p "$(dirname "$SETTINGS_FILE")"
cat >"$SETTINGS_FILE" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>noTrayNoteShown</key><true/>
<key>stayOpenApps</key><array><string>stayer.desktop</string></array>
</dict></plist>
EOF

start_display

step "opening the stay-open program where the panel will partly cover it, and another one"
xmessage -name stayer -geometry 300x200+200+340 "stays open" >"$E2E_LOGS/stayer.log" 2>&1 &
E2E_PIDS+=($!)
xmessage -geometry 260x120+0+700 "closes it" >"$E2E_LOGS/other.log" 2>&1 &
E2E_PIDS+=($!)
window_named() { first_of find_windows --onlyvisible --classname "^$1\$" 2>/dev/null; }
wait_until 20 eval '[[ -n $(window_named stayer) && -n $(window_named xmessage) ]]' ||
    fail "the two xmessage windows did not show"
STAYER=$(window_named stayer)
OTHER=$(window_named xmessage)

start_program
wait_for_hotkeys
program=$PROGRAM_PID

has_above() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
floats_in_front() { is_mapped "$PANEL" && has_above "$PANEL" && stacked_above "$PANEL" "$STAYER"; }
lowered_behind() { is_mapped "$PANEL" && ! has_above "$PANEL" && stacked_above "$STAYER" "$PANEL"; }
summon() {
    double_tap_alt
    wait_for_window "$program" 10 || fail "a double tap of Alt did not bring the panel up"
    PANEL=$WINDOW
    wait_until 10 floats_in_front || fail "the summoned panel does not float in front"
}
middle_of() { # window: "x y" of its middle on the screen
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
left_of() { # window: "x y" 20 pixels in from its left edge, halfway down
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + 20)) $((Y + HEIGHT / 2))"
}

step "summoning the panel"
summon
# The panel covers the stay-open window's right part, not its left.
read -r sx sy < <(left_of "$STAYER")
read -r px < <(xdotool getwindowgeometry --shell "$PANEL" | sed -n 's/^X=//p')
((px > sx && px < 500)) || fail "the panel does not cover the stay-open window's right part only (x $px)"
screenshot summoned >/dev/null

step "a press in the stay-open program lowers the panel behind it"
xdotool mousemove --sync "$sx" "$sy"
xdotool mousedown 1
wait_until 10 lowered_behind || fail "the panel is not mapped behind the stay-open window"
screenshot pressed-in-stayer >/dev/null
step "the release changes nothing; a press on the panel floats it in front again"
xdotool mouseup 1
# The program reads the pointer's events in order: had the release closed the
# panel, the press after it would find no panel to raise.
read -r cx cy < <(middle_of "$PANEL")
xdotool mousemove --sync "$cx" "$cy" click 1
wait_until 10 floats_in_front || fail "the panel is not back in front after the release and a press on it"
screenshot raised-by-press >/dev/null

step "summoning a lowered panel anew floats it in front"
xdotool mousemove --sync "$sx" "$sy" click 1
wait_until 10 lowered_behind || fail "the second press in the stay-open program did not lower the panel"
# While the panel shows, one tap of Alt puts it away.
xdotool key alt
wait_until 10 eval '! is_mapped $PANEL' || fail "a tap of Alt did not put the lowered panel away"
summon
screenshot summoned-again >/dev/null

step "a press in a program not on the list still closes the panel"
read -r ox oy < <(left_of "$OTHER")
xdotool mousemove --sync "$ox" "$oy" click 1
wait_until 10 eval '! is_mapped $PANEL' || fail "a click in the other xmessage did not close the panel"
screenshot closed-by-other >/dev/null

is_running "$program" || fail "the program ended"
stop_program "$program"
step "done: screenshots in $E2E_ARTIFACTS"
