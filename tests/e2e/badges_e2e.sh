#!/usr/bin/env bash
# Badges end to end: on a session bus of the test's own, a small emitter says
# that an application has a count, as mail programs do; the summoned panel
# shows the red badge on that application's tile (screenshot kept), and once
# the emitter has gone the badge goes too.
#
#     badges_e2e.sh path/to/quillomar path/to/badge_emitter
source "$(dirname "$0")/harness.sh" "$1"
EMITTER=$(readlink -f "${2:?usage: $0 quillomar badge_emitter}")

command -v dbus-daemon >/dev/null || fail "dbus-daemon is missing; run scripts/install-deps.sh"
command -v convert >/dev/null || fail "convert is missing; run scripts/install-deps.sh"

RED='#ff3b30'

# An application the program launches from its entry, and the start-up disk.
mkdir -p "$XDG_DATA_HOME/applications"
entry=$XDG_DATA_HOME/applications/mailer.desktop
printf '[Desktop Entry]\nType=Application\nName=Mailer\nExec=true\n' >"$entry"
rows=$(printf '[{"name":"Mail","paths":["%s"]},{"name":"Hard Drives","paths":["/"]}]' "$entry")
write_settings switcherHotkey doubleOption customTabs "$rows"

red_now() { # name: red pixels of a fresh screenshot
    pixels_of "$(screenshot "$1")" "$RED" 4%
}

start_display

step "starting a session bus"
start_session_bus

step "starting the program"
start_program
program=$PROGRAM_PID
wait_until 30 test -S "$XDG_RUNTIME_DIR/quillomar.socket" || fail "the program did not start"

step "summoning the panel with a double tap of Alt"
panel_shown() { [[ -n $(visible_windows "$program") ]]; }
wait_for_hotkeys
double_tap_alt
wait_until 10 panel_shown || fail "a double tap of Alt did not show the panel"
before=$(red_now before)
echo "e2e: $before red pixels before any count"

step "sending a count for the mail program"
"$EMITTER" application://mailer.desktop 7 >"$E2E_TMP/emitter.out" 2>"$E2E_LOGS/emitter.log" &
emitter=$!
E2E_PIDS+=("$emitter")
wait_until 10 grep -q sent "$E2E_TMP/emitter.out" || fail "the emitter did not send"

step "waiting for the badge on the panel"
badge_shown() { (($(red_now badge) >= before + 60)); }
wait_until 15 badge_shown || fail "no badge: $(red_now badge) red pixels against $before before"
echo "e2e: the badge shows $(pixels_of "$E2E_ARTIFACTS/badge.png" "$RED" 4%) red pixels"

step "ending the emitter"
e2e_stop "$emitter"
badge_gone() { (($(red_now after) <= before + 10)); }
wait_until 15 badge_gone || fail "the badge stayed: $(red_now after) red pixels"
is_running "$program" || fail "the program ended"
step "done"
