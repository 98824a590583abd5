#!/usr/bin/env bash
# The footer and the settings menu on a real X server, through the panel
# driver: the shown footer holds its controls on one centre line with the
# longest hint that fits; the cog opens the menu; Appearance → Row Size → Slim
# rebuilds the panel smaller; a French run shows footer and menus in French.
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/footer_e2e.
source "$(dirname "$0")/harness.sh" "$@"

menu_opened() { # title: a menu of that title opened since the mark
    tail -n +"$MARK" "$DRIVER_LOG" | grep -q "^menu $1"
}
mark() { MARK=$(($(wc -l <"$DRIVER_LOG") + 1)); }

# The footer's line: controls centred alike, the hint 14 points from the
# name button and clear of New Row; prints the hint.
check_footer() { # name
    local name=$1 line shown hint centres edges
    ask footer footer
    line=$(last footer)
    line=${line#footer }
    IFS='|' read -r shown hint centres edges _ <<<"$line"
    ((shown == 1)) || fail "$name: no hint shows: $line"
    read -r new_row name_mid cog hint_mid <<<"$centres"
    for mid in "$new_row" "$name_mid" "$hint_mid"; do
        awk -v a="$mid" -v b="$cog" 'BEGIN { d = a - b; exit !(d <= 0.5 && d >= -0.5) }' ||
            fail "$name: a control is off the cog's centre line: $line"
    done
    read -r new_row_right hint_left hint_right name_left <<<"$edges"
    ((hint_right == name_left - 14)) || fail "$name: the hint is not 14 points left of the name: $line"
    ((hint_left >= new_row_right + 14)) || fail "$name: the hint comes too close to New Row: $line"
    HINT=$hint
}

# Opens the cog's menu with a click on the cog.
open_cog_menu() {
    local line x y
    line=$(last footer)
    read -r x y <<<"${line##*|}"
    mark
    xdotool mousemove "$x" "$y" click 1
    wait_until 10 menu_opened "|" || fail "the cog opened no menu"
}

start_display

step "English: showing the panel"
write_settings
start_driver
show_placed
HEIGHT_BEFORE=$PANEL_H
check_footer english
[[ $HINT == "Drag to rearrange · Right-click for options · Space to preview" ]] ||
    fail "the wide panel does not show the longest hint: $HINT"
screenshot english-footer >/dev/null

step "English: the cog opens the settings menu"
open_cog_menu
tail -n +"$MARK" "$DRIVER_LOG" | grep "^menu " | head -n1 | grep -q "|Appearance|" ||
    fail "the settings menu has no Appearance item: $(tail -n +"$MARK" "$DRIVER_LOG" | grep '^menu ' | head -n1)"
screenshot english-menu >/dev/null

step "English: Appearance → Row Size → Slim"
# Keyboard through the menu: Workspace, Hotkey, New Row, Show Row, Appearance; in Appearance Glass Style,
# Individual Row Cards, Solid Background, Row Height, Row Size (headings are passed over).
xdotool key Down Down Down Down Down Right
wait_until 10 menu_opened "Appearance" || fail "Appearance did not open"
xdotool key Down Down Down Down Right
wait_until 10 menu_opened "Row Size" || fail "Row Size did not open"
screenshot english-row-size >/dev/null
mark
xdotool key Down Return
wait_until 10 eval 'tail -n +"$MARK" "$DRIVER_LOG" | grep -q "^panel "' ||
    fail "choosing Slim did not rebuild the panel"
read -r _ _ HEIGHT_AFTER < <(last panel)
((HEIGHT_AFTER < HEIGHT_BEFORE)) || fail "Slim rows did not make the panel smaller ($HEIGHT_BEFORE → $HEIGHT_AFTER)"
# The settings writer stores it a moment after the change.
wait_until 10 grep -qa Slim "$SETTINGS_FILE" || fail "Slim was not stored"
screenshot english-slim >/dev/null
stop_driver

step "French: footer and menus in French"
write_settings appLanguage fr
start_driver
show_placed
check_footer french
case $HINT in
Glissez* | "Clic droit pour les options") ;;
*) fail "the French run shows the hint in another language: $HINT" ;;
esac
screenshot french-footer >/dev/null
open_cog_menu
tail -n +"$MARK" "$DRIVER_LOG" | grep "^menu " | head -n1 | grep -q "|Apparence|" ||
    fail "the French settings menu has no Apparence item"
xdotool key Down Down Down Down Down Right
wait_until 10 menu_opened "Apparence" || fail "Apparence did not open"
tail -n +"$MARK" "$DRIVER_LOG" | grep "^menu Apparence" | grep -q "Taille des rangées" ||
    fail "the Appearance submenu is not in French"
screenshot french-menu >/dev/null
xdotool key Escape Escape
stop_driver
step "done"
