#!/usr/bin/env bash
# Finding files while typing, on a real X server under openbox, with the
# program's own file-name index over the test's home (which lies in /tmp, a
# system folder: the home's files must still count as the user's). The home
# holds 40 "quarterly-NN.txt" and, named exactly "quarterly", a text, a PDF
# and a PNG, the PNG newest, then the PDF, then that text. The found row shows
# the exactly named files and Show All lists them all:
# - typing "quarterly" gives the found row (PNG, PDF, text, Show All 43) and
#   the status "3 named “quarterly” · Show All lists all 43" (screenshot
#   "found-row");
# - the pointer resting on the PNG's tile maps a preview above the tile that
#   shows the picture, and the panel stays the active window (screenshot
#   "hover"); leaving the panel closes it;
# - Ctrl+Y on the text tile opens the previewer on it, active, centred over
#   the panel, titled with the file's name and showing its text from the
#   first look; Down moves the
#   selection on through the matches (Show All, then round to the PNG) and
#   the previewer follows;
#   Escape closes it and the panel has the keyboard again (what is typed
#   reaches the search text);
# - the Show All tile opens the found list (screenshot "found-list"): its
#   count line, and a double-click on a text opens it in the application
#   mimeapps.list names, which records what it was given;
# - an installed application found by name: with a desktop entry "Zebra
#   Calculator" and no tile matching, "zebra" shows it first in the found
#   row, and Return starts it once.
# Clicks and pointer moves go to the places the program reports (logging
# category quillomar.ui); the status line is read from quillomar.status, the
# index's readiness from quillomar.index. Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/lookup_e2e.
source "$(dirname "$0")/harness.sh" "$@"
for tool in convert xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true;quillomar.ui.debug=true"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.search.debug=true;quillomar.index.debug=true"

DOCS=$HOME/Reports
APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
OPENED=$HOME/opened
ZEBRA_RUNS=$HOME/zebra-runs
PICTURE_COLOUR='#ff00ff'
mkdir -p "$DOCS" "$APPS" "$BIN"

# The texts a minute apart, 40 the newest; then the PDF, then the PNG.
BASE=$(date -d "2026-01-01 10:00" +%s)
for ((i = 1; i <= 40; i++)); do
    name=$(printf 'quarterly-%02d.txt' "$i")
    printf 'Quarterly figures, part %d\n' "$i" >"$DOCS/$name"
    touch -d "@$((BASE + 60 * i))" "$DOCS/$name"
done
make_pdf() { # file: a one-page PDF with a correct cross-reference table
    local body=$'%PDF-1.4\n' offsets=() i xref
    local objects=('<< /Type /Catalog /Pages 2 0 R >>'
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>')
    for i in 0 1 2; do
        offsets+=("${#body}")
        body+="$((i + 1)) 0 obj"$'\n'"${objects[i]}"$'\n'$'endobj\n'
    done
    xref=${#body}
    body+=$'xref\n0 4\n0000000000 65535 f \n'
    for i in 0 1 2; do body+=$(printf '%010d 00000 n ' "${offsets[i]}")$'\n'; done
    body+=$'trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n'"$xref"$'\n%%EOF\n'
    printf '%s' "$body" >"$1"
}
printf 'All the quarters at once\n' >"$DOCS/quarterly.txt"
touch -d "2026-02-01 10:00" "$DOCS/quarterly.txt"
make_pdf "$DOCS/quarterly.pdf"
touch -d "2026-02-02 10:00" "$DOCS/quarterly.pdf"
convert -size 300x200 "xc:$PICTURE_COLOUR" "$DOCS/quarterly.png"
touch -d "2026-02-03 10:00" "$DOCS/quarterly.png"
FOUND_COUNT=43
STATUS="3 named “quarterly” · Show All lists all $FOUND_COUNT"

# The application that opens texts records what it was given.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$OPENED" >"$BIN/recorder"
chmod +x "$BIN/recorder"
cat >"$APPS/e2e-recorder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Recorder
Exec=$BIN/recorder %f
MimeType=text/plain;
NoDisplay=true
EOF
printf '[Default Applications]\ntext/plain=e2e-recorder.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
printf '#!/bin/sh\necho started >>"%s"\n' "$ZEBRA_RUNS" >"$BIN/zebra-calculator"
chmod +x "$BIN/zebra-calculator"
cat >"$APPS/zebra-calculator.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Zebra Calculator
Exec=$BIN/zebra-calculator
EOF

# One row that matches none of the typed texts; the search uses the
# program's own index, never the system's locator database.
mkdir -p "$(dirname "$SETTINGS_FILE")"
cat >"$SETTINGS_FILE" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>noTrayNoteShown</key><true/>
<key>customTabs</key><data>$(printf '[{"name":"Places","paths":["%s"]}]' "$BIN" | base64 -w0)</data>
<key>searchWithoutSpotlight</key><true/>
</dict></plist>
EOF

wait_status() { # seconds text what
    WANT=$2
    wait_until "$1" eval '[[ $(status) == "$WANT" ]]' ||
        fail "$3: the status line says \"$(status)\", not \"$2\""
}
report() { ui_report "$PROGRAM_PID" "$PROGRAM_LOG"; }
found_tiles() { # the found row's tiles, in order, one a line: the file's name, else the
    # tile's (from UI_REPORT)
    awk '$1 == "tile" { name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name); print name }' \
        <<<"$UI_REPORT" | grep "^$FOUND_ROW|" | cut -d'|' -f2- |
        sed -E 's#^([^|]*)[|]$#\1#; s#^[^|]*[|].*/##'
}
tile_point() { # file: "x y" of its tile in UI_REPORT, of any row
    ui_point tile "[^|]*[|][^|]*[|]${1//./[.]}"
}
active_window() { xdotool getactivewindow 2>/dev/null || true; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
other_windows() { visible_windows "$PROGRAM_PID" | grep -vx "$PANEL" || true; }

start_display
step "starting the program"
start_program
wait_for_hotkeys
# The index is built a few seconds after the start.
wait_until 60 grep -q "the file-name index is ready" "$PROGRAM_LOG" || fail "the index was not built"

step "typing \"quarterly\": the found row, its status and the Show All tile"
summon
xdotool type --delay 40 --clearmodifiers quarterly
wait_status 30 "$STATUS" "the look-up"
# The found row is the one whose first tile is the newest file.
wait_until 10 eval 'report; grep -q "^tile .*[|]$DOCS/quarterly[.]png\$" <<<"$UI_REPORT"' ||
    fail "the PNG has no tile: $(grep '^tile' <<<"$UI_REPORT" | head -n5)"
FOUND_ROW=$(grep "^tile .*[|]$DOCS/quarterly[.]png\$" <<<"$UI_REPORT" | head -n1 |
    cut -d' ' -f4- | cut -d'|' -f1)
[[ -n $FOUND_ROW ]] || fail "the PNG's tile has no row"
mapfile -t FOUND < <(found_tiles)
WANT=(quarterly.png quarterly.pdf quarterly.txt "Show All $FOUND_COUNT")
[[ ${FOUND[*]} == "${WANT[*]}" ]] || fail "the found row \"$FOUND_ROW\" holds: ${FOUND[*]}"
screenshot found-row >/dev/null

step "resting on the PNG's tile: a preview maps above it, the panel stays active"
read -r TX TY <<<"$(tile_point "$DOCS/quarterly.png")"
xdotool mousemove "$TX" "$TY"
wait_until 10 eval '[[ -n $(other_windows) ]]' || fail "no preview mapped over the PNG's tile"
PREVIEW=$(first_of other_windows)
eval "$(xdotool getwindowgeometry --shell "$PREVIEW" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
((Y + HEIGHT <= TY)) || fail "the preview ($X,$Y ${WIDTH}x$HEIGHT) is not above the tile at $TX,$TY"
((X <= TX && TX <= X + WIDTH)) || fail "the preview ($X,$Y ${WIDTH}x$HEIGHT) is beside the tile at $TX"
[[ $(active_window) == "$PANEL" ]] || fail "the preview took the activation: $(active_name)"
import -display "$DISPLAY" -window "$PREVIEW" "$E2E_TMP/preview.png"
# The picture, 300 × 200, is shown whole: most of its pixels are there.
shown=$(pixels_of "$E2E_TMP/preview.png" "$PICTURE_COLOUR" 10%)
((shown > 300 * 200 / 2)) || fail "the preview shows $shown pixels of the picture"
screenshot hover >/dev/null
xdotool mousemove 5 5
wait_until 10 eval '[[ -z $(other_windows) ]]' || fail "the preview stayed after the pointer left"

step "Ctrl+Y on the text tile: the previewer, which follows Down; Escape gives the keyboard back"
# With the pointer off the panel nothing is selected: while searching, the
# first Down selects the first match, two more reach the text (Left and Right
# move the search caret).
xdotool key --clearmodifiers Down Down Down ctrl+y
# A window may be active for a moment and gone before it is asked about
# (the window manager passing the keyboard on): the previewer is the first
# active window that is the program's and still there.
previewer_active() {
    PREVIEWER=$(active_window)
    [[ -n $PREVIEWER && $PREVIEWER != "$PANEL" ]] &&
        xdotool getwindowpid "$PREVIEWER" 2>/dev/null | grep -qx "$PROGRAM_PID"
}
wait_until 10 previewer_active ||
    fail "Ctrl+Y activated no previewer of the program; the active window is \"$(active_name)\""
shows_text() { report && grep -q '^text [^ ]* [^ ]* All the quarters at once$' <<<"$UI_REPORT"; }
# At once: the first look at the active previewer finds the file's name as
# its title and its text shown.
[[ $(xdotool getwindowname "$PREVIEWER" 2>/dev/null) == quarterly.txt ]] ||
    fail "the previewer opened titled \"$(xdotool getwindowname "$PREVIEWER" 2>&1)\""
shows_text || fail "the previewer opened without the text: $(grep -v '^tile' <<<"$UI_REPORT")"
# Centred over the panel, not in a corner of the screen.
centre_of() { # window: "x y" of its middle
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}
read -r PVX PVY <<<"$(centre_of "$PREVIEWER")"
read -r PNX PNY <<<"$(centre_of "$PANEL")"
((PVX - PNX <= 40 && PNX - PVX <= 40 && PVY - PNY <= 40 && PNY - PVY <= 40)) ||
    fail "the previewer's middle is at $PVX,$PVY, the panel's at $PNX,$PNY"
screenshot previewer >/dev/null
picture_pixels() { # in the previewer's window
    import -display "$DISPLAY" -window "$PREVIEWER" "$E2E_TMP/previewer.png" 2>/dev/null &&
        pixels_of "$E2E_TMP/previewer.png" "$PICTURE_COLOUR" 10%
}
# The next match is the Show All tile, which has no file: nothing to show.
xdotool key --clearmodifiers Down
wait_until 10 eval '! shows_text' || fail "the previewer stayed on the text after Down"
# Past the last match, Down comes round to the first: the picture.
xdotool key --clearmodifiers Down
wait_until 10 eval '(( $(picture_pixels) > 300 * 200 / 2 ))' ||
    fail "after Down the previewer shows $(picture_pixels) pixels of the picture"
[[ $(active_window) == "$PREVIEWER" ]] || fail "the previewer lost the activation: $(active_name)"
screenshot previewer-followed >/dev/null
xdotool key --clearmodifiers Escape
wait_until 10 eval '! is_mapped $PREVIEWER' || fail "Escape did not close the previewer"
wait_until 10 eval '[[ $(active_window) == "$PANEL" ]]' ||
    fail "the panel is not active after the previewer: \"$(active_name)\""
xdotool key --clearmodifiers BackSpace
wait_until 10 eval '[[ $(search_text) == quarterl ]]' ||
    fail "the keyboard did not come back to the search: \"$(search_text)\""
# The results for "quarterly" are kept: typing it again shows them at once.
xdotool type --delay 40 --clearmodifiers y
wait_until 10 eval '[[ $(search_text) == quarterly ]]' || fail "the search reads \"$(search_text)\""
wait_status 10 "$STATUS" "the look-up again"

step "the Show All tile opens the found list; a double-click opens a text"
ui_click "$PROGRAM_PID" "$PROGRAM_LOG" tile "[^|]*[|]Show All $FOUND_COUNT[|]"
list_shown() { report && grep -q "^label .* $FOUND_COUNT items · double-click to open\$" <<<"$UI_REPORT"; }
wait_until 10 list_shown || fail "the Show All tile opened no found list"
grep -q '^window .*“quarterly”$' <<<"$UI_REPORT" ||
    fail "the list's title: $(grep '^window' <<<"$UI_REPORT")"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel stayed up beside the list"
screenshot found-list >/dev/null
TARGET=quarterly-33.txt
at=$(ui_point entry "[^|]*[|]$TARGET")
[[ -n $at ]] || fail "$TARGET is not among the list's shown rows"
xdotool mousemove "${at% *}" "${at#* }" click --repeat 2 --delay 80 1
wait_until 10 eval '[[ -s $OPENED ]]' || fail "a double-click opened nothing"
[[ $(cat "$OPENED") == "$DOCS/$TARGET" ]] || fail "the double-click opened: $(cat "$OPENED")"
# Closed through the window manager, as its close button does.
LIST=$(first_of visible_windows "$PROGRAM_PID")
xdotool windowactivate --sync "$LIST"
xdotool key --clearmodifiers alt+F4
wait_until 10 eval '[[ -z $(visible_windows $PROGRAM_PID) ]]' || fail "the found list did not close"

step "an installed application found by name: \"zebra\" shows it first, Return starts it"
summon
xdotool type --delay 40 --clearmodifiers zebra
zebra_first() {
    report
    grep "^tile [^ ]* [^ ]* $FOUND_ROW|" <<<"$UI_REPORT" | head -n1 |
        grep -q "|Zebra Calculator|$APPS/zebra-calculator[.]desktop\$"
}
wait_until 20 zebra_first ||
    fail "Zebra Calculator does not lead the found row: $(grep "^tile" <<<"$UI_REPORT" | head -n3)"
screenshot zebra >/dev/null
xdotool key --clearmodifiers Return
wait_until 10 eval '[[ -s $ZEBRA_RUNS ]]' || fail "Return did not start Zebra Calculator"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel did not step aside"
# A second start would have been asked with the first: once the program
# has answered after the key and no start of it still runs, all have run.
report
zebra_runs() { pgrep -f "$BIN/zebra-calculator" | while read -r pid; do e2e_ours "$pid" && echo "$pid"; done; }
wait_until 10 eval '[[ -z $(zebra_runs) ]]' || fail "Zebra Calculator did not end"
[[ $(wc -l <"$ZEBRA_RUNS") == 1 ]] || fail "Zebra Calculator started $(wc -l <"$ZEBRA_RUNS") times"

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
