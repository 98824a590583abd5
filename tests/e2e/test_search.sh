#!/usr/bin/env bash
# The search field on a real X server: the program starts with one row of two
# applications (desktop entries with a red and a blue icon); a double tap of
# Alt summons the panel; typing part of one name leaves that tile drawn in full
# and fades the other (pixels of the screenshots counted); Backspace brings
# both back; typing again and Return starts the matching application, whose
# entry runs a script that leaves a mark. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/test_search.
source "$(dirname "$0")/harness.sh" "$@"

command -v convert >/dev/null || fail "convert (ImageMagick) is missing; run scripts/install-deps.sh"

APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
MARK=$HOME/zebrapad-ran
mkdir -p "$APPS" "$BIN"

app() { # id name colour: an entry whose icon is a square of the colour
    local id=$1 name=$2 colour=$3
    convert -size 64x64 "xc:$colour" "$BIN/$id.png"
    cat >"$BIN/$id" <<EOF
#!/bin/sh
echo "\$0 \$*" >>"$MARK-$id"
EOF
    chmod +x "$BIN/$id"
    cat >"$APPS/$id.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=$name
Exec=$BIN/$id
Icon=$BIN/$id.png
EOF
}
app zebrapad ZebraPad '#e00000'
app otter "Otter Mail" '#0000e0'

write_settings customTabs \
    "$(printf '[{"name":"Apps","paths":["%s","%s"]}]' "$APPS/zebrapad.desktop" "$APPS/otter.desktop")"

# How many pixels of the whole display are the full colour (#e00000 red,
# #0000e0 blue); a tile faded while searching is drawn far paler.
SHOT=$E2E_TMP/probe.png
probe() { grab_screen "$SHOT" 2>/dev/null; }
red() { pixels_of "$SHOT" '#e00000'; }
blue() { pixels_of "$SHOT" '#0000e0'; }
shows_both() { probe && (($(red) > 1500 && $(blue) > 1500)); }
shows_only_red() { probe && (($(red) > 1500 && $(blue) < 100)); }

start_display
step "starting the program"
start_program
program=$PROGRAM_PID
wait_for_hotkeys

step "summoning the panel with a double tap of Alt"
double_tap_alt
wait_for_window "$program" 10 || fail "the panel did not appear"
wait_until 10 shows_both || fail "the two tiles are not drawn in full (red $(red), blue $(blue))"
screenshot search-panel >/dev/null

step "typing part of a name fades the other tile"
xdotool type --delay 60 "zeb"
wait_until 10 shows_only_red || fail "typing did not fade the other tile (red $(red), blue $(blue))"
screenshot search-typed >/dev/null

step "Backspace three times ends the search: both tiles in full again"
xdotool key --delay 60 BackSpace BackSpace BackSpace
wait_until 10 shows_both || fail "the search did not end (red $(red), blue $(blue))"

step "typing again and Return starts the matching application"
xdotool type --delay 60 "pad"
wait_until 10 shows_only_red || fail "typing did not fade the other tile (red $(red), blue $(blue))"
xdotool key Return
wait_until 10 test -s "$MARK-zebrapad" || fail "Return did not start ZebraPad"
[[ ! -e $MARK-otter ]] || fail "Return started Otter Mail"
screenshot search-opened >/dev/null

stop_program "$program"
step "done: screenshots in $E2E_ARTIFACTS"
