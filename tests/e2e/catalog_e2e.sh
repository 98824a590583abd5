#!/usr/bin/env bash
# Typed open commands on a real X server under openbox, over the installed
# applications of the test's home. "open" and the start of the name of an
# xclock entry that is on no row makes the status line say "Return opens" and
# the name; Return starts one xclock and the panel steps aside. Again, with
# the clock under a terminal, Return brings it over the terminal (xclock takes
# no focus, so the stacking order shows it) and starts no second one. An
# xeyes entry written while the program runs opens by name, without a
# restart. With a mimeapps.list naming a recording entry as the browser, "open
# the web browser" starts it. A French run ("ouvre l'horloge") finds the
# entry by its French name and starts it. The program reports its status line on the
# logging category quillomar.status. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/catalog_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in xclock xeyes xterm xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true"

APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
mkdir -p "$APPS" "$BIN" "$XDG_CONFIG_HOME"
CLOCK_ENTRY=$APPS/e2e-clock.desktop
cat >"$CLOCK_ENTRY" <<EOF
[Desktop Entry]
Type=Application
Name=Test Clock
Name[fr]=Horloge Test
Exec=xclock -geometry 200x200+600+300
EOF
# The browser records that it was started instead of opening anything.
BROWSED=$HOME/browser-started
printf '#!/bin/sh\necho started "$@" >>"%s"\n' "$BROWSED" >"$BIN/test-browser"
chmod +x "$BIN/test-browser"
cat >"$APPS/e2e-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test Browser
Exec=$BIN/test-browser %u
MimeType=x-scheme-handler/https;x-scheme-handler/http;
EOF
printf '[Default Applications]\nx-scheme-handler/https=e2e-browser.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
ROWS='[{"name":"Files","paths":["/tmp"]}]'

wait_status() { # seconds text what
    WANT=$2
    wait_until "$1" eval '[[ $(status) == "$WANT" ]]' ||
        fail "$3: the status line says \"$(status)\", not \"$2\""
}

# Our clocks: xclock processes started from the test's entry (the launcher
# writes the entry into their environment).
clock_window() { first_of find_windows --onlyvisible --class XClock 2>/dev/null; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //; s/,//g'; }
above() { # a b: whether window a is stacked above window b
    local list i at_a=-1 at_b=-1
    read -r -a list <<<"$(stacking)"
    for i in "${!list[@]}"; do
        ((list[i] == $1)) && at_a=$i
        ((list[i] == $2)) && at_b=$i
    done
    ((at_a >= 0 && at_b >= 0 && at_a > at_b))
}

start_display
write_settings customTabs "$ROWS"
step "starting the program"
start_program
wait_for_hotkeys

step "open and the start of a name: Return starts the application and steps aside"
summon
typed "open test cl"
wait_status 10 "Return opens Test Clock" "the open command"
screenshot open-command >/dev/null
press Return
wait_until 20 eval '[[ -n $(clock_window) ]]' || fail "xclock did not start"
for pid in $(our_clocks); do E2E_PIDS+=("$pid"); done
[[ $(clock_count) == 1 ]] || fail "expected one xclock, found $(clock_count)"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"

step "with the clock running, Return brings it forward"
CLOCK=$(clock_window)
xterm -geometry 100x40+500+200 -e sleep 600 >"$E2E_LOGS/xterm.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 20 eval '[[ -n $(find_windows --onlyvisible --class XTerm 2>/dev/null) ]]' ||
    fail "xterm did not start"
TERMINAL=$(first_of find_windows --onlyvisible --class XTerm)
wait_until 10 above "$TERMINAL" "$CLOCK" || fail "the terminal is not over the clock"
summon
typed "open test cl"
# The running clock may also stand as a tile of the running-apps row; either
# way Return brings it forward.
wait_until 10 eval '[[ $(status) == "Return opens Test Clock" || $(status) == *"Return opens" ]]' ||
    fail "the second open command: the status line says \"$(status)\""
press Return
wait_until 10 above "$CLOCK" "$TERMINAL" || fail "the clock was not brought over the terminal"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"
[[ $(clock_count) == 1 ]] || fail "a second clock started: $(clock_count)"
screenshot clock-forward >/dev/null

step "an entry written while the program runs opens by name"
cat >"$APPS/e2e-eyes.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test Eyes
Exec=xeyes -geometry 150x100+100+100
EOF
summon
typed "open test ey"
wait_status 10 "Return opens Test Eyes" "the new entry"
press Return
wait_until 20 eval '[[ -n $(find_windows --onlyvisible --class XEyes 2>/dev/null) ]]' ||
    fail "xeyes did not start"
for pid in $(pgrep -x xeyes || true); do E2E_PIDS+=("$pid"); done
screenshot eyes >/dev/null

step "the web browser is the desktop's default"
summon
typed "open the web browser"
wait_status 10 "Return opens Test Browser" "the browser"
press Return
wait_until 10 eval '[[ -s $BROWSED ]]' || fail "Return did not start the default browser"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside after the browser"
stop_program "$PROGRAM_PID"

step "in French, the entry's French name"
# No clock runs, so no running-apps tile answers for it.
for pid in $(our_clocks); do e2e_stop "$pid"; done
wait_until 10 eval '[[ $(clock_count) == 0 ]]' || fail "the clock did not end"
write_settings customTabs "$ROWS" appLanguage fr
{ LANG=fr_FR.UTF-8 start_program; } 2>/dev/null # bash itself lacks the locale
wait_for_hotkeys
summon
typed "ouvre l'horloge"
wait_status 10 "Retour ouvre Horloge Test" "the French command"
screenshot french >/dev/null
press Return
wait_until 20 eval '[[ $(clock_count) == 1 ]]' || fail "the French command started $(clock_count) clocks"
for pid in $(our_clocks); do E2E_PIDS+=("$pid"); done
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside in French"

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
