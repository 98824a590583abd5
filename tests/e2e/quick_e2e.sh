#!/usr/bin/env bash
# Quick answers on a real X server: a sum that matches no tile shows its
# answer and " · Return copies" in the status line, and Return puts the plain
# number on the clipboard while the panel stays; a conversion likewise. On a
# GNOME desktop with a recording gnome-control-center first on PATH and the
# keyboard panel's entry installed, "keyboard settings" offers the panel and
# Return starts the program with "keyboard" as its argument while the panel
# steps aside. A French run answers with a decimal comma. The program reports
# its status line on the logging category quillomar.status. Screenshots are
# kept under $QUILLOMAR_ARTIFACTS/quick_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xclip >/dev/null || fail "xclip is missing; run scripts/install-deps.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true"

APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
mkdir -p "$APPS" "$BIN"
printf '[Desktop Entry]\nType=Application\nName=Otter Mail\nExec=%s/otter\n' "$BIN" \
    >"$APPS/otter.desktop"
printf '#!/bin/sh\n' >"$BIN/otter"
# The desktop's settings program records its arguments instead of opening.
RECORD=$HOME/settings-args
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$RECORD" >"$BIN/gnome-control-center"
chmod +x "$BIN/otter" "$BIN/gnome-control-center"
printf '[Desktop Entry]\nType=Application\nName=Keyboard\nExec=gnome-control-center keyboard\n' \
    >"$APPS/gnome-keyboard-panel.desktop"
export PATH=$BIN:$PATH
export XDG_CURRENT_DESKTOP=GNOME
ROWS=$(printf '[{"name":"Apps","paths":["%s"]}]' "$APPS/otter.desktop")

wait_status() { # text what
    WANT=$1
    wait_until 10 eval '[[ $(status) == "$WANT" ]]' ||
        fail "$2: the status line says \"$(status)\", not \"$1\""
}
wait_clipboard() { # text what
    WANT=$1
    wait_until 10 eval '[[ $(clipboard) == "$WANT" ]]' ||
        fail "$2: the clipboard holds \"$(clipboard)\", not \"$1\""
}

start_display
write_settings customTabs "$ROWS"
step "starting the program"
# Numbers are written for the numeric locale (ICU has its data; the system
# need not have the locale installed).
{ LC_NUMERIC=en_US.UTF-8 start_program; } 2>/dev/null # bash itself lacks the locale
wait_for_hotkeys

step "a sum shows its answer; Return copies it and the panel stays"
summon
typed "1200*3"
wait_status "= 3,600 · Return copies" "the sum"
screenshot sum >/dev/null
press Return
wait_clipboard 3600 "Return on the sum"
wait_status "Copied 3600 ✓" "Return on the sum"
is_mapped "$PANEL" || fail "the panel went away after copying"
screenshot copied >/dev/null

step "a conversion likewise"
press Escape
typed "10 km to mi"
wait_status "= 6.2137 mi · Return copies" "the conversion"
press Return
wait_clipboard 6.2137 "Return on the conversion"
is_mapped "$PANEL" || fail "the panel went away after copying the conversion"
screenshot conversion >/dev/null

step "a settings panel: Return starts the desktop's settings with it and steps aside"
press Escape
typed "keyboard settings"
wait_status "Return opens Keyboard settings" "the settings panel"
screenshot settings >/dev/null
press Return
wait_until 10 eval '[[ -s $RECORD ]]' || fail "Return did not start gnome-control-center"
[[ $(cat "$RECORD") == keyboard ]] || fail "gnome-control-center got \"$(cat "$RECORD")\", not keyboard"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel stayed after opening the settings"
stop_program "$PROGRAM_PID"

step "in French, the answer has a decimal comma"
write_settings customTabs "$ROWS" appLanguage fr
{ LC_NUMERIC=fr_FR.UTF-8 start_program; } 2>/dev/null
wait_for_hotkeys
summon
typed "calcule 2,5 * 3"
wait_status "= 7,5 · Retour copie" "the French sum"
press Return
wait_clipboard "7,5" "Return on the French sum"
wait_status "7,5 copié ✓" "Return on the French sum"
screenshot french >/dev/null

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
