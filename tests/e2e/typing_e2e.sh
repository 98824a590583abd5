#!/usr/bin/env bash
# Typing into the panel on a real X server: the program, summoned by a double
# tap of Alt over two rows of applications, shows what is typed in its search
# bar with the caret after it; Backspace takes the last character back, Left
# and Right move the caret and the next letter lands there, Up and Down move
# the selection between matches or bring back an earlier search, and Escape
# first clears the search, then puts the panel away. The program reports what
# its bar holds on the logging category quillomar.search; every step checks
# that report and the pixels of the bar (crops compared with each other and
# the caret bar's colour). Screenshots are kept under
# $QUILLOMAR_ARTIFACTS/typing_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v convert >/dev/null || fail "convert (ImageMagick) is missing; run scripts/install-deps.sh"
command -v compare >/dev/null || fail "compare (ImageMagick) is missing; run scripts/install-deps.sh"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.search.debug=true"

APPS=$XDG_DATA_HOME/applications
BIN=$HOME/bin
MARKS=$HOME/marks
mkdir -p "$APPS" "$BIN" "$MARKS"
app() { # id name: an entry whose program leaves a mark when it runs
    local id=$1 name=$2
    printf '#!/bin/sh\necho ran >>"%s/%s"\n' "$MARKS" "$id" >"$BIN/$id"
    chmod +x "$BIN/$id"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$name" "$BIN/$id" \
        >"$APPS/$id.desktop"
}
app zebrapad ZebraPad
app otter "Otter Mail"
app zebranotes "Zebra Notes"
rows=$(printf '[{"name":"Apps","paths":["%s","%s"]},{"name":"Notes","paths":["%s"]}]' \
    "$APPS/zebrapad.desktop" "$APPS/otter.desktop" "$APPS/zebranotes.desktop" | base64 -w0)
mkdir -p "$(dirname "$SETTINGS_FILE")"
cat >"$SETTINGS_FILE" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>noTrayNoteShown</key><true/>
<key>customTabs</key><data>$rows</data>
</dict></plist>
EOF
opened() { [[ -s $MARKS/$1 ]]; }

# --- what the program reports of its search bar -----------------------------
# "quillomar.search: search caret=N label=X,Y,W,H caretbar=X,Y,W,H text=…",
# geometry in the panel window's pixels, "none" while hidden.
report() { last_search; }
field() { # name: one field of the last report
    local line
    line=$(report)
    line=${line#*" $1="}
    [[ $1 == text ]] && echo "$line" || echo "${line%% *}"
}
shows() { # text caret: the last report says the bar holds the text with the caret there
    [[ $(field text) == "$1" && $(field caret) == "$2" && $(field label) != none ]]
}
wait_shows() { # text caret what
    wait_until 10 shows "$1" "$2" ||
        fail "$3: the bar reports \"$(field text)\" caret $(field caret), not \"$1\" caret $2"
}

# --- the bar's pixels -------------------------------------------------------
SHOT=$E2E_TMP/panel.png
grab() { timeout 10 import -display "$DISPLAY" -window "$PANEL" "$SHOT" 2>/dev/null; }
crop_of() { # x y w h out: a crop of the last grab
    convert "$SHOT" -crop "${3}x${4}+${1}+${2}" +repage "$5"
}
same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
# The start of the text and the caret, cut out of the bar: the count at the
# bar's right end is left out.
TEXT_W=180
text_crop() { # out: the bar's text from the last grab
    local x y w h
    IFS=, read -r x y w h <<<"$(field label)"
    crop_of "$x" "$y" "$((w < TEXT_W ? w : TEXT_W))" "$h" "$1"
}
# Drawn as reported: the caret bar is one solid colour unlike the bar's
# background right after the text's end, and two grabs in a row agree (the
# picture is not caught half drawn).
caret_drawn() {
    local x y w h i j points colour outside
    local -a colours
    IFS=, read -r x y w h <<<"$(field caretbar)"
    ((w > 0 && h > 0)) || return 1
    # Every pixel asked of one convert: one process per pixel made a step
    # outlast its wait on a loaded machine.
    points="%[hex:p{$((x + w + 3)),$((y + h / 2))}]"
    for ((i = x; i < x + w; i++)); do
        for j in "$y" "$((y + h / 2))" "$((y + h - 1))"; do
            points+=" %[hex:p{$i,$j}]"
        done
    done
    read -r -a colours <<<"$(convert "$SHOT" -format "$points" info: 2>/dev/null)"
    ((${#colours[@]} == 3 * w + 1)) || return 1
    outside=${colours[0]}
    colour=${colours[1]}
    for i in "${colours[@]:1}"; do
        [[ $i == "$colour" ]] || return 1
    done
    [[ $outside != "$colour" ]]
}
settled() { # out: grabs until the reported caret is drawn and two grabs agree; the text crop in out
    grab && caret_drawn && text_crop "$E2E_TMP/first.png" &&
        grab && caret_drawn && text_crop "$1" && same "$E2E_TMP/first.png" "$1"
}
drawn() { # name: waits until the bar is drawn as reported; its text crop in $E2E_TMP/name.png
    wait_until 10 settled "$E2E_TMP/$1.png" ||
        fail "$1: the caret bar is not drawn where the program reports it ($(field caretbar))"
}
drawn_as() { # name reference: drawn, and the same pixels as the reference crop
    drawn "$1"
    same "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" || {
        cp "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" "$E2E_LOGS/" 2>/dev/null
        fail "$1: the bar does not look as it did for $2"
    }
}
drawn_unlike() { # name other: drawn, and not the pixels of the other crop
    drawn "$1"
    same "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" && fail "$1: the bar looks as it did for $2"
    return 0
}
caret_x() { local x; IFS=, read -r x _ <<<"$(field caretbar)"; echo "$x"; }

# The grabs must not catch the juggling picture of the last opening over the
# panel. That picture is not a managed window, so it is never taken for the
# panel: on a loaded machine it can still be the program's one visible window
# when the panel is not yet mapped.
one_window() { [[ $(visible_windows "$PROGRAM_PID" | wc -l) == 1 ]]; }
summon_alone() {
    summon
    wait_until 10 one_window || fail "the panel is not alone: the last opening's picture stays"
}

start_display
step "starting the program"
start_program
wait_for_hotkeys

step "summoning the panel"
summon_alone
screenshot summoned >/dev/null

step "typing shows each letter in the bar with the caret after it"
typed z
wait_shows z 1 "z"
drawn z
typed e
wait_shows ze 2 "ze"
drawn_unlike ze z
x_ze=$(caret_x)
typed b
wait_shows zeb 3 "zeb"
drawn_unlike zeb ze
(($(caret_x) > x_ze)) || fail "the caret did not move right with the text"
screenshot typed-zeb >/dev/null

step "Backspace takes the last letter away"
press BackSpace
wait_shows ze 2 "Backspace"
drawn_as backspace ze
[[ $(caret_x) == "$x_ze" ]] || fail "the caret is not back after \"ze\""

step "Left moves the caret back one letter; a letter typed there goes in between"
press Left
wait_shows ze 1 "Left"
drawn_unlike left ze
(($(caret_x) < x_ze)) || fail "Left did not move the caret left"
screenshot caret-moved-left >/dev/null
typed x
wait_shows zxe 2 "x typed after Left"
drawn inserted
step "Right moves the caret to the end again"
press Right
wait_shows zxe 3 "Right"
drawn_unlike right inserted
screenshot caret-moved-right >/dev/null

step "Escape clears the search: the bar goes, the panel stays"
press Escape
wait_until 10 eval '[[ $(field label) == none && -z $(field text) ]]' ||
    fail "Escape did not clear the search: $(report)"
is_mapped "$PANEL" || fail "the first Escape put the panel away"

step "the same letters typed straight in look the same at each caret place"
typed zxe
wait_shows zxe 3 "zxe typed again"
drawn_as retyped right
press Left
wait_shows zxe 2 "Left after typing zxe"
drawn_as retyped-left inserted

step "while searching, Down moves the selection to the next match"
press Escape
wait_until 10 eval '[[ $(field label) == none ]]' || fail "Escape did not clear the search"
typed zebra
wait_shows zebra 5 "zebra"
drawn zebra
screenshot typed-zebra >/dev/null
press Down
press Return
wait_until 10 opened zebranotes || fail "Down then Return did not open the second match, Zebra Notes"
opened zebrapad && fail "Return opened ZebraPad, the first match"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel stayed after opening"

step "without a search, the arrows move the selection over the tiles"
summon_alone
# The program just opened may map its window after the panel came up: the
# keys are sent once the panel has the keyboard.
wait_until 10 eval '[[ $(xdotool getactivewindow 2>/dev/null) == "$PANEL" ]]' ||
    fail "the panel did not take the keyboard"
press Right Right Return
wait_until 10 opened otter || fail "Right, Right and Return did not open the second tile, Otter Mail"
wait_until 10 eval '! is_mapped $PANEL' || fail "the panel stayed after opening"

step "in the empty bar, Up brings back the last search and Down leaves it again"
summon_alone
typed q
wait_shows q 1 "q"
press BackSpace
wait_shows "" 0 "Backspace to the empty bar"
drawn empty
press Up
wait_shows zebra 5 "Up in the empty bar"
drawn_as recalled zebra
screenshot recalled >/dev/null
press Down
wait_shows "" 0 "Down after the recalled search"
drawn_as left-history empty

step "Escape closes the bar, a second Escape puts the panel away"
press Escape
wait_until 10 eval '[[ $(field label) == none ]]' || fail "the first Escape did not close the bar"
is_mapped "$PANEL" || fail "the first Escape put the panel away"
screenshot bar-closed >/dev/null
press Escape
wait_until 10 eval '! is_mapped $PANEL' || fail "the second Escape did not put the panel away"
screenshot dismissed >/dev/null
[[ $(cat "$MARKS/zebranotes") == ran && $(cat "$MARKS/otter") == ran && ! -e $MARKS/zebrapad ]] ||
    fail "not exactly Zebra Notes and Otter Mail opened once each: $(grep -c . "$MARKS"/* | tr '\n' ' ')"

is_running "$PROGRAM_PID" || fail "the program ended"
stop_program "$PROGRAM_PID"
step "done: screenshots in $E2E_ARTIFACTS"
