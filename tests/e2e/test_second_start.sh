#!/usr/bin/env bash
# A second start of the program while it runs: with no file it shows the
# running copy's panel, or hides it when it shows, and ends at once; --toggle,
# --show and --hide do the same explicitly; --help lists them. A copy started
# with another home (and runtime folder) on the same display is another
# session's: both keep running. A development copy of another build asks the
# copy of its own session to quit, and it quits.
source "$(dirname "$0")/harness.sh" "$@"

start_display

step "starting the first copy"
start_program
FIRST=$PROGRAM_PID
FIRST_LOG=$PROGRAM_LOG
wait_for_hotkeys

ASKED=0
# Starts the program again with the arguments, which must end at once with
# status 0; then the running copy must have done `done` (opened, closed,
# nothing) and its panel must show (shown) or not (hidden).
second_start() { # done shown|hidden args...
    local done=$1 state=$2
    shift 2
    run_program 30 "$@"
    ((PROGRAM_STATUS == 0)) || fail "quillomar $* ended with status $PROGRAM_STATUS"
    ASKED=$((ASKED + 1))
    wait_until 20 eval '(( $(grep -ac "launch asked to" "$FIRST_LOG") >= ASKED ))' ||
        fail "the running copy never heard quillomar $*"
    local line
    line=$(grep -a "launch asked to" "$FIRST_LOG" | sed -n "${ASKED}p")
    [[ $line == *": $done" ]] || fail "quillomar $*: expected $done, the running copy says: $line"
    if [[ $state == shown ]]; then
        wait_until 10 eval '[[ -n $(panel_window "$FIRST") ]]' ||
            fail "the panel does not show after quillomar $*"
    else
        wait_until 10 eval '[[ -z $(panel_window "$FIRST") ]]' ||
            fail "the panel still shows after quillomar $*"
    fi
}

step "a plain second start shows the panel, another hides it"
second_start opened shown
# Shown for typing at once, as the hotkey shows it.
wait_until 10 has_keyboard "$(panel_window "$FIRST")" ||
    fail "the panel a second start showed does not have the keyboard"
second_start closed hidden

step "--show shows, also when the panel shows already"
second_start opened shown --show
second_start opened shown --show

step "--hide hides, and does nothing more when it is hidden"
second_start closed hidden --hide
second_start nothing hidden --hide

step "--toggle shows, then hides"
second_start opened shown --toggle
second_start closed hidden --toggle

step "--help lists the options without starting anything"
run_program 30 --help
((PROGRAM_STATUS == 0)) || fail "--help ended with status $PROGRAM_STATUS"
help=$E2E_LOGS/program-$E2E_RUNS.log
for option in --toggle --show --hide FILE; do
    grep -q -- "$option" "$help" || fail "--help does not name $option"
done

step "an unknown option is refused with a message"
run_program 30 --frobnicate
((PROGRAM_STATUS == 2)) || fail "an unknown option ended with status $PROGRAM_STATUS"
grep -q -- "--frobnicate" "$E2E_LOGS/program-$E2E_RUNS.log" || fail "the message does not name it"
is_running "$FIRST" || fail "the first copy ended"

step "a copy with another home on the same display"
OTHER_HOME=$E2E_TMP/home-other
OTHER_RUN=$E2E_TMP/run-other
mkdir -p "$OTHER_HOME" "$OTHER_RUN"
chmod 700 "$OTHER_RUN"
# Started in the first copy's namespaces where the harness makes them (off the
# network as it is), so that each copy sees the other's process, as two logins
# of one user do (a copy in a namespace of its own cannot read the other's
# executable or environment).
E2E_RUNS=$((E2E_RUNS + 1))
PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS.log
enter=()
((E2E_OFFLINE)) && enter=(nsenter --preserve-credentials -t "$FIRST" -U -n -m)
HOME=$OTHER_HOME XDG_CONFIG_HOME=$OTHER_HOME/.config XDG_DATA_HOME=$OTHER_HOME/.local/share \
    XDG_CACHE_HOME=$OTHER_HOME/.cache XDG_STATE_HOME=$OTHER_HOME/.local/state \
    XDG_RUNTIME_DIR=$OTHER_RUN "${enter[@]}" setsid "$E2E_PROGRAM" >"$PROGRAM_LOG" 2>&1 &
SECOND=$!
E2E_PIDS+=("$SECOND")
# Past the step where a development copy deals with the other copies.
wait_until 30 grep -qa "^quillomar.start: watchers" "$PROGRAM_LOG" ||
    fail "the second copy did not get through its start"
wait_until 30 test -S "$OTHER_RUN/quillomar.socket" || fail "the second copy has no socket"
is_running "$FIRST" || fail "starting a copy in another home ended the first copy"
is_running "$SECOND" || fail "the second copy ended"
# The first still answers its own session's launches.
second_start opened shown
is_running "$SECOND" || fail "the second copy ended"

step "a development copy of another build makes the copy of its session quit"
mkdir -p "$E2E_TMP/other-build"
cp "$E2E_PROGRAM" "$E2E_TMP/other-build/quillomar"
E2E_RUNS=$((E2E_RUNS + 1))
PROGRAM_LOG=$E2E_LOGS/program-$E2E_RUNS.log
((E2E_OFFLINE)) && enter=(nsenter --preserve-credentials -t "$FIRST" -U -n -m)
"${enter[@]}" setsid "$E2E_TMP/other-build/quillomar" >"$PROGRAM_LOG" 2>&1 &
DEVELOPMENT=$!
E2E_PIDS+=("$DEVELOPMENT")
wait_for_exit "$FIRST" 30 || fail "the first copy did not quit"
status=0
wait "$FIRST" || status=$?
((status == 0)) || fail "the first copy was ended (status $status) instead of quitting when asked"
is_running "$SECOND" || fail "the other session's copy ended too"
# The development copy now runs in the first one's place.
FIRST=$DEVELOPMENT
FIRST_LOG=$PROGRAM_LOG
ASKED=0
wait_until 30 test -S "$XDG_RUNTIME_DIR/quillomar.socket" || fail "the development copy has no socket"
second_start opened shown
step "done"
