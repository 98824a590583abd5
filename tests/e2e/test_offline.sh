#!/usr/bin/env bash
# Nothing the program does leaves the machine: started by the harness with
# website rows (a public name, an intranet name, sites on the loopback) and
# summoned so that every tile looks for its picture, it connects only to
# local sockets and loopback addresses. Every connect() is recorded with
# strace and each address checked.
source "$(dirname "$0")/harness.sh" "$@"
command -v strace >/dev/null || fail "strace is missing; run scripts/install-deps.sh"
((E2E_OFFLINE)) || {
    echo "e2e: no private network namespace here: the website rows cannot be tried"
    exit 0
}

rows='[{"name":"Sites","paths":["https://example.org/","https://intranet.corp/wiki","https://127.0.0.1:9/","https://[::1]:9/"]}]'
write_settings switcherHotkey doubleOption customTabs "$rows"

start_display

step "starting with every connect() recorded"
CONNECTS=$E2E_LOGS/connects.log
E2E_RUNS=$((E2E_RUNS + 1))
PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS.log
strace -f -qq --seccomp-bpf -e trace=connect -e signal=none -o "$CONNECTS" \
    "$E2E_OFFLINE_RUN" "$E2E_PROGRAM" >"$PROGRAM_LOG" 2>&1 &
E2E_PIDS+=($!)
tracer=$!
wait_until 10 eval '[[ -n $(pgrep -P "$tracer") ]]' || fail "the program did not start"
program=$(pgrep -P "$tracer" | head -n1)
E2E_PIDS+=("$program")
wait_for_hotkeys

step "summoning the panel so that the website tiles look for their pictures"
double_tap_alt
wait_until 10 eval '[[ -n $(visible_windows "$program") ]]' || fail "a double tap of Alt did not show the panel"
# The sites on the loopback are asked (and find nothing: its loopback is down).
wait_until 20 grep -q 'htons(9), sin_addr=inet_addr("127.0.0.1")' "$CONNECTS" ||
    fail "the site on 127.0.0.1 was never asked"
wait_until 20 grep -q 'htons(9), .*"::1"' "$CONNECTS" || fail "the site on ::1 was never asked"
# The named sites' searches run beside them and end as soon as the look-up
# fails; a moment more lets anything late show.
sleep 2
is_running "$program" || fail "the program ended"

step "checking every address the program connected to"
grep -c 'connect(' "$CONNECTS" | sed 's/^/e2e: connect() calls: /'
outside=$(grep 'connect(' "$CONNECTS" | grep -E 'AF_INET6?[,}]' |
    grep -vE 'inet_addr\("127\.|inet_pton\(AF_INET6, "(::1|::ffff:127\.[0-9.]+)"' || true)
[[ -z $outside ]] || fail "the program connected beyond the loopback: $outside"
step "done"
