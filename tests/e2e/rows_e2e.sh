#!/usr/bin/env bash
# The rows view on a real X server: a driver shows hand-made rows in a scroll
# area; xdotool scrolls sideways and vertically and walks the selection with
# the Right key; the driver's "state" lines say what happened. Screenshots are
# kept under $QUILLOMAR_ARTIFACTS/rows_e2e.
source "$(dirname "$0")/harness.sh" "$@"

start_display
step "starting the rows driver"
start_program
driver=$PROGRAM_PID
out=$E2E_LOGS/program-$E2E_RUNS.log
wait_for_window "$driver" 20 || fail "the rows window did not appear"
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
# The driver reports its state once the window is drawn, and draws every
# change before it reports it.
wait_until 10 grep -q '^state ' "$out" || fail "the driver reports no state"

state() { last_line "$out" 'state '; }
field() { # name: the value of one field of the latest state
    state | tr ' ' '\n' | sed -n "s/^$1=//p"
}
expect_state() { # regex: waits for the latest state to match
    wait_until 10 eval "state | grep -qE '$1'" || fail "expected state /$1/, got: $(state)"
}
over() { # x y: the pointer over a point of the view
    xdotool mousemove --window "$WINDOW" "$1" "$2"
}
wheel() { # button count
    xdotool click --repeat "$2" --delay 8 "$1"
}

screenshot rows-start >/dev/null

step "scrolling the second row sideways with the horizontal wheel"
over 500 260
wheel 7 3
expect_state ' C0=0\.0 C1=36\.0 '
screenshot rows-scrolled >/dev/null

step "scrolling back past the start"
wheel 6 10
expect_state ' C0=0\.0 C1=0\.0 '

step "scrolling to the far end and beyond"
wheel 7 200
max1=$(field max1)
expect_state " C1=$max1 "
screenshot rows-at-end >/dev/null

step "scrolling the panel with the vertical wheel"
wheel 5 2
expect_state 'scroll=[1-9]'
[[ $(field C1) == "$max1" && $(field C0) == 0.0 ]] || fail "the vertical wheel moved a strip: $(state)"
wheel 4 10
expect_state 'scroll=0 '

step "walking the selection with the Right key"
xdotool key --clearmodifiers Right
expect_state 'sel=0,0 .*pill=Tile 0\.0$'
xdotool key --clearmodifiers --delay 40 Right Right Right Right Right Right Right Right Right Right Right Right
expect_state 'sel=0,12 '
expect_state 'pill=Tile 0\.12$'
c0=$(field C0)
awk -v c="$c0" 'BEGIN { exit !(c > 0) }' || fail "the strip did not follow the selection: $(state)"
screenshot rows-selection >/dev/null

step "moving down keeps the column"
xdotool key --clearmodifiers Down
expect_state 'sel=1,12 .*pill=Tile 1\.12$'

stop_program "$driver"
step "done: screenshots in $E2E_ARTIFACTS"
