#!/usr/bin/env bash
# Under a real Wayland compositor (weston, headless) the program runs as a
# Wayland client: its key tap says it cannot work there, the desktop (here
# neither a portal nor GNOME) is asked for a shortcut, and the first start's
# alert names the command to bind. A later start with the same answer is
# quiet, and `quillomar --toggle` shows the panel and hides it again.
source "$(dirname "$0")/harness.sh" "$@"

command -v weston >/dev/null || fail "weston is missing; run scripts/install-deps.sh"

step "starting weston with its headless backend"
export WAYLAND_DISPLAY=quillomar-e2e
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    --width=1440 --height=900 >"$E2E_LOGS/weston.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 30 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
unset DISPLAY
export QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
export QT_LOGGING_RULES="quillomar.hotkeys.debug=true;quillomar.start.debug=true;quillomar.ui.debug=true"
# A session bus with no portal and no tray on it.
start_session_bus

# Whether the program's report of now shows a window of its own.
shows_a_window() { # pid log
    ui_report "$1" "$2"
    grep -q '^window ' <<<"$UI_REPORT"
}

step "a first start: the key tap is unsupported and the alert names the command"
start_program
wait_until 30 grep -qa "the key tap is unsupported" "$PROGRAM_LOG" ||
    fail "the program did not find its key tap unsupported"
wait_until 30 grep -qa "the desktop's shortcut: route 2, state 2" "$PROGRAM_LOG" ||
    fail "the desktop was not asked for a shortcut"
deadline=$((SECONDS + 20))
until ui_report "$PROGRAM_PID" "$PROGRAM_LOG"; grep -qa -- "--toggle" <<<"$UI_REPORT"; do
    ((SECONDS < deadline)) || fail "no alert names the command to bind: $UI_REPORT"
    sleep 0.2
done
grep -qa "The hotkeys need an X11 session" <<<"$UI_REPORT" ||
    fail "the alert is not the unsupported-tap one: $UI_REPORT"
stop_program "$PROGRAM_PID"

step "a second start with the same answer: quiet"
start_program
wait_until 30 grep -qa "the desktop's shortcut: route 2, state 2" "$PROGRAM_LOG" ||
    fail "the desktop was not asked for a shortcut"
wait_until 30 grep -qa "^quillomar.start: panel built" "$PROGRAM_LOG" ||
    fail "the program's panel was not built"
shows_a_window "$PROGRAM_PID" "$PROGRAM_LOG" && fail "a window shows at start: $UI_REPORT"

step "--toggle shows the panel"
"$E2E_OFFLINE_RUN" "$E2E_PROGRAM" --toggle >"$E2E_LOGS/toggle-1.log" 2>&1 ||
    fail "--toggle failed"
wait_until 20 shows_a_window "$PROGRAM_PID" "$PROGRAM_LOG" || fail "the panel did not show"

step "--toggle hides it again"
"$E2E_OFFLINE_RUN" "$E2E_PROGRAM" --toggle >"$E2E_LOGS/toggle-2.log" 2>&1 ||
    fail "the second --toggle failed"
wait_until 20 eval '! shows_a_window "$PROGRAM_PID" "$PROGRAM_LOG"' ||
    fail "the panel did not hide: $UI_REPORT"
is_running "$PROGRAM_PID" || fail "the program ended"
step "done"
