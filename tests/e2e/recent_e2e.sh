#!/usr/bin/env bash
# Recent files on a real X server under openbox. A recently-used.xbel as GLib
# writes it names three documents of two applications; a recent-files row
# shows them grouped by application (screenshot "grouped"). Then a program
# in front with "report.txt" open and named in its title is followed: within
# 12 s of its activation the document is in the program's "recentFilesLog".
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/recent_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xmessage >/dev/null || fail "xmessage is missing; run scripts/install-deps.sh"

APPS=$XDG_DATA_HOME/applications
DOCS=$HOME/Docs
mkdir -p "$APPS" "$DOCS"
printf '[Desktop Entry]\nType=Application\nName=Writer\nExec=xwriter %%U\nMimeType=application/vnd.oasis.opendocument.text;\n' \
    >"$APPS/writer.desktop"
printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=xnotes %%F\nMimeType=text/x-markdown;\nStartupWMClass=Xmessage\n' \
    >"$APPS/notes.desktop"
for doc in plan.odt minutes.odt todo.md report.txt; do
    printf 'text\n' >"$DOCS/$doc"
done
bookmark() { # file application program date
    cat <<EOF2
  <bookmark href="file://$DOCS/$1" added="$4" modified="$4" visited="$4">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="$2" exec="&apos;$3 %u&apos;" modified="$4" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
EOF2
}
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<xbel version="1.0"\n'
    printf '      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"\n'
    printf '      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"\n>\n'
    bookmark plan.odt Writer xwriter 2026-01-03T10:00:00.000001Z
    bookmark todo.md Notes xnotes 2026-01-02T10:00:00Z
    bookmark minutes.odt Writer xwriter 2026-01-01T10:00:00Z
    printf '</xbel>'
} >"$XDG_DATA_HOME/recently-used.xbel"

export QT_LOGGING_RULES="$QT_LOGGING_RULES;quillomar.status.debug=true"
start_display
write_settings customTabs '[{"name":"Recent","paths":[],"recentFiles":true}]'
step "starting the program"
start_program
wait_for_hotkeys


step "showing the recent-files row"
summon
screenshot grouped >/dev/null
step "finding a document of the record by typing"
xdotool type --delay 40 --clearmodifiers "minutes"
# Only the record names the document: one match means the row holds it.
wait_until 10 eval '[[ $(status) == "1 match · Return opens" ]]' ||
    fail "typing a recent document's name: the status line says \"$(status)\""
xdotool key --clearmodifiers Escape Escape

step "following a document held open by the program in front"
# The shell opens the file and becomes xmessage, which keeps it open. A
# process is looked into only from its own user namespace: xmessage joins the
# program's. (Xt writes a title beyond Latin-1 as compound text, which is not
# read: the title is plain.)
JOIN=()
((E2E_OFFLINE)) && JOIN=(nsenter -t "$PROGRAM_PID" -U -m -n --preserve-credentials)
(cd "$DOCS" && exec 3<report.txt && exec "${JOIN[@]}" xmessage -title "report.txt - Notes" report) \
    >"$E2E_LOGS/xmessage.log" 2>&1 &
E2E_PIDS+=($!)
MESSAGE_PID=$!
# Xt names no pid on its windows: the window is found by its class.
message_window() { first_of find_windows --onlyvisible --class Xmessage; }
wait_until 20 eval '[[ -n $(message_window) ]]' ||
    fail "the xmessage window did not show"
xdotool windowactivate --sync "$(message_window)"
wait_until 12 grep -qa "$DOCS/report.txt" "$SETTINGS_FILE" ||
    fail "report.txt is not in the recent-files log within 12 s"
screenshot followed >/dev/null
