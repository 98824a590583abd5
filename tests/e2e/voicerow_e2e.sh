#!/usr/bin/env bash
# Spoken new rows and open commands on a real X server, on the real program,
# with Voice Commands on ("🎙 Listening" in the footer) and entries for xclock
# and xeyes among the test home's applications. espeak-ng says the words into WAV files (with a room's noise
# floor, by spoken_wav) that the program hears in place of the microphone (its
# test hook QUILLOMAR_TEST_SPEECH_WAVS, one file each time listening begins).
# "new row called studio with xclock and xeyes" puts "New row: xclock, xeyes"
# in the search bar and "2 of 2 found · Pause when done" beside it (as the
# program logs them on quillomar.voice), then asks "Make a new row?"; Return
# stores the row "Studio" with both entries, selects it, and the panel listens
# again. In a second run, "open xclock" starts one xclock. Screenshots
# are kept under $QUILLOMAR_ARTIFACTS/voicerow_e2e.
source "$(dirname "$0")/harness.sh" "$@"
spoken_setup "${2:?usage: $0 path/to/quillomar path/to/spoken_wav}" xclock xeyes
"$SPOKEN_WAV" "$SPEECH/row.wav" new row called studio with xclock and xeyes ||
    fail "no speech was written"
"$SPOKEN_WAV" "$SPEECH/open.wav" open xclock || fail "no speech was written"
# After a command, a room with nobody speaking: the input stays quiet after it.
"$SPOKEN_WAV" "$SPEECH/quiet.wav" "" || fail "no quiet was written"

APPS=$XDG_DATA_HOME/applications
mkdir -p "$APPS"
CLOCK_ENTRY=$APPS/xclock.desktop
EYES_ENTRY=$APPS/xeyes.desktop
cat >"$CLOCK_ENTRY" <<EOF
[Desktop Entry]
Type=Application
Name=XClock
Exec=xclock -geometry 200x200+600+300
EOF
cat >"$EYES_ENTRY" <<EOF
[Desktop Entry]
Type=Application
Name=XEyes
Exec=xeyes -geometry 100x100+50+50
EOF
ROWS='[{"name":"Files","paths":["/tmp"]}]'
voice_settings

studio_stored() { # the row Studio, with both entries
    stored_rows | grep -o '"name":"Studio"[^]]*]' >"$E2E_TMP/studio" || return 1
    grep -q "$CLOCK_ENTRY" "$E2E_TMP/studio" && grep -q "$EYES_ENTRY" "$E2E_TMP/studio"
}
reported() { # extended regular expression: a line of the program's report of now
    ui_report "$PROGRAM_PID" "$PROGRAM_LOG"
    grep -Eq "$1" <<<"$UI_REPORT"
}
# What the program put in the search bar and beside it, as it logs it: the bar
# holds it only for the 1.5 s the recogniser waits for more, which a loaded
# machine's report may come too late to see.
row_in_bar() {
    grep -aqx 'quillomar.voice: bar New row: xclock, xeyes' "$PROGRAM_LOG" &&
        grep -aqx 'quillomar.voice: count 2 of 2 found · Pause when done' "$PROGRAM_LOG"
}
# Our clocks: xclock processes started from the test's entry (the launcher
# writes the entry into their environment).

start_display
export QUILLOMAR_TEST_SPEECH_WAVS="$SPEECH/row.wav:$SPEECH/quiet.wav"
step "starting the program with Voice Commands on"
start_program
wait_for_hotkeys

step "summoned, the panel hears a new row and shows its items in the search bar"
summon
wait_until 30 row_in_bar ||
    fail "the bar never showed the new row: $(grep -a '^quillomar.voice: ' "$PROGRAM_LOG")"
screenshot voicerow-bar >/dev/null

step "the words settled, the panel asks to make the row"
wait_until 20 reported 'Make a new row\?' ||
    fail "no \"Make a new row?\" was asked; the report: $UI_REPORT"
studio_stored && fail "the row was stored before it was confirmed: $(stored_rows)"
screenshot voicerow-ask >/dev/null

step "Return stores Studio with both entries and selects it"
press Return
# What was heard goes with a failure: the row's entries follow the final words.
wait_until 15 studio_stored ||
    fail "Return did not store Studio: $(stored_rows); heard: $(grep -a '^quillomar.voice: ' "$PROGRAM_LOG")"
wait_until 15 reported '^selected -?[0-9]+ -?[0-9]+ Studio\|' ||
    fail "Studio is not selected: $(grep -E '^(selected|tile) ' <<<"$UI_REPORT")"
wait_until 15 reported '🎙 Listening' || fail "the footer does not say it listens: $UI_REPORT"
screenshot voicerow-made >/dev/null
is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"

export QUILLOMAR_TEST_SPEECH_WAVS="$SPEECH/open.wav:$SPEECH/quiet.wav"
step "starting the program again"
start_program
wait_for_hotkeys
((!$(clock_count))) || fail "an xclock runs before anything was said"

step "summoned, the panel hears \"open xclock\" and starts one xclock"
# Nothing is typed here, so the keyboard is not waited for: the words come as
# soon as the panel listens, and carrying them out puts the panel away and
# gives xclock the keyboard, on a busy machine before this script looks.
double_tap_alt
wait_until 30 eval '(($(clock_count) > 0))' ||
    fail "no xclock started; the status line says \"$(status)\""
for pid in $(our_clocks); do E2E_PIDS+=("$pid"); done
screenshot voicerow-open >/dev/null
# A second start would come within moments of the first.
sleep 2
[[ $(clock_count) == 1 ]] || fail "expected one xclock, found $(clock_count)"
for pid in $(our_clocks); do e2e_stop "$pid"; done

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
