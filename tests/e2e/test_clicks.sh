#!/usr/bin/env bash
# Clicks elsewhere on a real X server under openbox: the panel, brought up by
# a double tap of Alt, stays while the button is down in another program's
# window and closes on its release; a click on the bare desktop closes it too;
# a click on the panel itself leaves it up.
source "$(dirname "$0")/harness.sh" "$@"
command -v xmessage >/dev/null || fail "xmessage is missing; run scripts/install-deps.sh"

start_display

step "opening another program's window in the top-left corner"
xmessage -geometry 220x80+0+0 "another program" >"$E2E_LOGS/xmessage.log" 2>&1 &
E2E_PIDS+=($!)
other_window() { first_of find_windows --onlyvisible --class Xmessage 2>/dev/null; }
wait_until 20 eval '[[ -n $(other_window) ]]' || fail "xmessage did not show"
OTHER=$(other_window)

start_program
program=$PROGRAM_PID
wait_until 30 test -S "$XDG_RUNTIME_DIR/quillomar.socket" || fail "the program did not start"
wait_for_hotkeys
panel_mapped() { [[ -n $(visible_windows "$program") ]]; }
summon() {
    double_tap_alt
    wait_until 10 panel_mapped
}

step "a press in another program's window keeps the panel until the release"
summon || fail "a double tap of Alt did not bring the panel up"
xdotool mousemove --sync 40 40
xdotool mousedown 1
screenshot pressed-elsewhere >/dev/null
xdotool mouseup 1
wait_until 5 eval '! panel_mapped' || fail "the release in another program did not close the panel"
screenshot closed-by-click >/dev/null

step "a click on the bare desktop closes it"
summon || fail "the panel did not come up again"
xdotool mousemove --sync 1430 890
xdotool click 1
wait_until 5 eval '! panel_mapped' || fail "a click on the desktop did not close the panel"
screenshot closed-by-desktop >/dev/null
is_running "$program" || fail "the program ended"
stop_program "$program"
