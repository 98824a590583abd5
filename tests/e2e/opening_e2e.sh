#!/usr/bin/env bash
# Opening tiles on a real X server under openbox. A desktop entry for xclock
# in the home's applications folder stands in a stored row beside a web
# address and a file. A click on the clock's tile starts one xclock and the
# panel steps aside; shown again, the running-apps row lists the clock and
# its stored tile has its running dot. With a terminal over the clock, its
# tile brings the clock forward instead of starting another, and a minimised
# clock is restored. The web and file tiles reach a recording xdg-open with
# the expected arguments.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/opening_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in xclock xterm xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done

# The opener records what it is handed, one argument list a line.
mkdir -p "$E2E_TMP/bin"
OPENED=$E2E_TMP/opened.log
cat >"$E2E_TMP/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$OPENED"
EOF
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH=$E2E_TMP/bin:$PATH
: >"$OPENED"

ENTRY=$XDG_DATA_HOME/applications/e2e-clock.desktop
mkdir -p "$(dirname "$ENTRY")"
cat >"$ENTRY" <<EOF
[Desktop Entry]
Type=Application
Name=Test Clock
Exec=xclock -geometry 200x200+600+300
EOF

start_display

start_driver "$ENTRY"
visible() { [[ $(ask visible visible) == 1 ]]; }

# Our clocks: xclock processes started from this test's entry (the launcher
# writes the entry into their environment), whoever else runs one.
our_clocks() {
    local pid
    for pid in $(pgrep -x xclock || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
            grep -qx "GIO_LAUNCHED_DESKTOP_FILE=$ENTRY" && echo "$pid"
    done
}
clock_count() { our_clocks | wc -l; }
clock_window() { first_of find_windows --onlyvisible --class XClock 2>/dev/null; }

show() {
    PANEL=$(ask show shown)
    wait_until 10 is_mapped "$PANEL" || fail "the panel is not mapped"
}
tile_place() { # name: the tile's centre on the screen in X Y, its row and column in ROW COL
    local answer fields
    answer=$(ask "tile $1" "tile $1")
    [[ $answer != *none ]] || return 1
    # The name may hold blanks: the last four fields are the numbers.
    read -r -a fields <<<"$answer"
    X=${fields[-4]} Y=${fields[-3]} ROW=${fields[-2]} COL=${fields[-1]}
}
click_tile() { # name
    TILE=$1
    tile_place "$TILE" || fail "no tile named $TILE"
    # Over the tile first: the rows view selects what the pointer is over.
    # Its place is asked again on each try: until the program hears where
    # the window manager put the panel (late on a loaded machine), it maps
    # the tile to the panel's first place.
    wait_until 10 eval 'tile_place "$TILE" && point_at "$X" "$Y" &&
        [[ $(ask selection selection) == "$ROW $COL" ]]' ||
        fail "the pointer does not select $TILE"
    xdotool click 1
}
point_at() { # x y: the pointer moves onto the point from one pixel beside it
    # Qt drops a motion to where it last saw the pointer, so a pointer that
    # left from the tile just clicked and came straight back would be no
    # motion at all; one that arrived while the window manager was still
    # putting the panel on top moved over the window below it, so the caller
    # tries again.
    xdotool mousemove --sync $(($1 + 1)) "$2"
    xdotool mousemove --sync "$1" "$2"
}

step "opening the clock from its tile"
show
click_tile "Test Clock"
wait_until 20 eval '[[ -n $(clock_window) ]]' || fail "xclock did not start"
for pid in $(our_clocks); do E2E_PIDS+=("$pid"); done
[[ $(clock_count) == 1 ]] || fail "expected one xclock, found $(clock_count)"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"

step "the running-apps row lists the clock"
show
wait_until 10 eval '[[ $(ask state running) == *"Test Clock"* ]]' ||
    fail "the running-apps row lacks the clock: $(ask state running)"
grep -q "^dot Test Clock 1" "$DRIVER_LOG" || fail "the stored tile has no running dot"
screenshot running-row >/dev/null

# Window ids bottom to top, as the window manager stacks its clients.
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

# xclock takes no keyboard focus (its WM_HINTS say so), so the window
# manager never makes it the active window: bringing it forward shows as
# its place in the stacking order.
step "bringing the clock forward over a terminal"
CLOCK=$(clock_window)
xterm -geometry 100x40+500+200 -e sleep 600 >"$E2E_LOGS/xterm.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 20 eval '[[ -n $(find_windows --onlyvisible --class XTerm 2>/dev/null) ]]' ||
    fail "xterm did not start"
TERMINAL=$(first_of find_windows --onlyvisible --class XTerm)
wait_until 10 above "$TERMINAL" "$CLOCK" || fail "the terminal is not over the clock"
show
click_tile "Test Clock"
wait_until 10 above "$CLOCK" "$TERMINAL" || fail "the clock was not brought over the terminal"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"
[[ $(clock_count) == 1 ]] || fail "a second clock started: $(clock_count)"
screenshot clock-forward >/dev/null

step "restoring the minimised clock"
xdotool windowactivate --sync "$TERMINAL"
xdotool windowminimize --sync "$CLOCK"
wait_until 10 eval '! is_mapped $CLOCK' || fail "the clock did not minimise"
show
click_tile "Test Clock"
wait_until 10 is_mapped "$CLOCK" || fail "the minimised clock was not restored"
wait_until 10 above "$CLOCK" "$TERMINAL" || fail "the restored clock is not over the terminal"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"
[[ $(clock_count) == 1 ]] || fail "a second clock started: $(clock_count)"
screenshot clock-restored >/dev/null

step "opening a web address and a file through the desktop's opener"
show
click_tile "example.org"
wait_until 10 grep -qx "https://example.org/page" "$OPENED" ||
    fail "the web address did not reach the opener: $(cat "$OPENED")"
show
click_tile "notes"
wait_until 10 grep -q "$HOME/notes.txt\$" "$OPENED" ||
    fail "the file did not reach the opener: $(cat "$OPENED")"
[[ $(wc -l <"$OPENED") == 2 ]] || fail "the opener was called more than twice: $(cat "$OPENED")"
grep -qv '^-' "$OPENED" || fail "an argument reads as an option"

tell quit
echo "e2e: opening tiles works"
