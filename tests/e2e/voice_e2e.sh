#!/usr/bin/env bash
# Spoken commands on a real X server, on the real program, with Voice Commands
# on: espeak-ng says "hide the games row" into a WAV file (with a room's
# noise floor, by spoken_wav) that the program hears in place of the microphone (its test hook QUILLOMAR_TEST_SPEECH_WAVS,
# one file each time listening begins). Once the panel is summoned the words
# show in the search bar, the stored Games row is hidden without a key
# pressed, and the footer says it listens again. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/voice_e2e.
source "$(dirname "$0")/harness.sh" "$@"
spoken_setup "${2:?usage: $0 path/to/quillomar path/to/spoken_wav}"
"$SPOKEN_WAV" "$SPEECH/hide.wav" hide the games row || fail "no speech was written"
# After the command, a room with nobody speaking: the input stays quiet after it.
"$SPOKEN_WAV" "$SPEECH/quiet.wav" "" || fail "no quiet was written"
export QUILLOMAR_TEST_SPEECH_WAVS="$SPEECH/hide.wav:$SPEECH/quiet.wav"

games_and_work
voice_settings

said() { grep -aq "^quillomar.status: status .*$1" "$PROGRAM_LOG"; }
listening() {
    ui_report "$PROGRAM_PID" "$PROGRAM_LOG"
    grep -q '🎙 Listening' <<<"$UI_REPORT"
}

start_display
step "starting the program with Voice Commands on"
start_program
wait_for_hotkeys
row_hidden Games && fail "Games is hidden before anything was said"

step "summoned, the panel hears \"hide the games row\" and hides Games"
summon
# The plan is shown as said, then carried out once the words have settled.
wait_until 30 said 'Hide the row “Games”' ||
    fail "the spoken command never showed; the status line says \"$(status)\""
screenshot voice-heard >/dev/null
wait_until 15 row_hidden Games || fail "the spoken command did not hide Games: $(stored_rows)"
row_hidden Work && fail "Work was hidden too: $(stored_rows)"

step "the panel listens again"
wait_until 15 listening || fail "the footer does not say it listens: $UI_REPORT"
screenshot voice-done >/dev/null

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
