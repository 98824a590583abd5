#!/usr/bin/env bash
# The harness's own window look-ups, with a program that shows a window the
# window manager does not manage over its managed one, as the launcher's
# launch animation lies over its panel: panel_window names the managed window
# (a search of the program's windows lists the other first), and summon's
# test of the keyboard holds once the managed window has it. Run with the
# covered_window program; screenshots are kept under
# $QUILLOMAR_ARTIFACTS/harness_e2e.
source "$(dirname "$0")/harness.sh" "$@"

start_display
step "the program's two windows"
start_program
wait_until 20 grep -q '^windows ' "$PROGRAM_LOG" || fail "the program showed no windows"
read -r _ MANAGED OVER < <(grep '^windows ' "$PROGRAM_LOG")
wait_until 10 is_mapped "$MANAGED" || fail "the managed window is not mapped"
wait_until 10 is_mapped "$OVER" || fail "the override-redirect window is not mapped"
SHOWN=$(visible_windows "$PROGRAM_PID")
[[ $(wc -l <<<"$SHOWN") == 2 ]] || fail "expected the program's two windows, found: $SHOWN"

step "the panel is the managed window"
[[ $(panel_window) == "$MANAGED" ]] ||
    fail "panel_window names $(panel_window), not the managed window $MANAGED (the other is $OVER)"

step "the managed window has the keyboard once activated"
xdotool windowactivate --sync "$MANAGED"
wait_until 10 has_keyboard "$MANAGED" || fail "the activated window does not have the keyboard"
stop_program "$PROGRAM_PID"
step "done"
