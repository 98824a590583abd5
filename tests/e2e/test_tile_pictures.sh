#!/usr/bin/env bash
# Tiles show the pictures the program can find on this computer, with no
# network: a website whose picture is already in the Link Icons folder shows
# it, and a JPEG shows its own thumbnail. The panel, summoned by a double tap
# of Alt, shows both colours (screenshot kept).
source "$(dirname "$0")/harness.sh" "$@"

command -v convert >/dev/null || fail "convert is missing; run scripts/install-deps.sh"

RED='#d01818'
BLUE='#1838d0'

# The site's picture, as the program stores one it has drawn, and a photo.
mkdir -p "$XDG_CACHE_HOME/Quillomar/Link Icons" "$HOME/Pictures"
convert -size 256x256 "xc:$RED" "$XDG_CACHE_HOME/Quillomar/Link Icons/site.test.png"
photo=$HOME/Pictures/blue.jpg
convert -size 400x300 "xc:$BLUE" -quality 95 "$photo"

# One row holding both, and a double tap of Alt to summon the panel.
rows=$(printf '[{"name":"Pictures","paths":["https://www.site.test/start","%s"]}]' "$photo")
write_settings switcherHotkey doubleOption customTabs "$rows"

start_display

step "starting without a network"
# The harness runs it off the network, so the site's picture can only come
# from the folder.
start_program
program=$PROGRAM_PID
wait_for_hotkeys

step "summoning the panel with a double tap of Alt"
double_tap_alt
wait_until 10 eval '[[ -n $(visible_windows "$program") ]]' || fail "a double tap of Alt did not show the panel"

step "waiting for both pictures on the panel"
shot=$E2E_ARTIFACTS/panel.png
both_shown() {
    screenshot panel >/dev/null
    red=$(pixels_of "$shot" "$RED")
    blue=$(pixels_of "$shot" "$BLUE")
    # Without a private network the website row was left out.
    ((blue >= 400 && (red >= 400 || !E2E_OFFLINE)))
}
if ! wait_until 30 both_shown; then
    fail "the panel shows $(pixels_of "$shot" "$RED") red and $(pixels_of "$shot" "$BLUE") blue pixels; a picture is missing"
fi
echo "e2e: the panel shows $(pixels_of "$shot" "$RED") red (site) and $(pixels_of "$shot" "$BLUE") blue (photo) pixels"
is_running "$program" || fail "the program ended"
step "done"
