#!/usr/bin/env bash
# Recent files on a real X server under openbox. A recently-used.xbel as GLib
# writes it names three documents of two applications; a recent-files row
# shows them grouped by application (screenshot "grouped"). Then a program
# in front with "report.txt" open and named in its title is followed: within
# 12 s of its activation the document is in the program's "recentFilesLog".
# Screenshots are kept under $QUILLOMAR_ARTIFACTS/recent_e2e.
source "$(dirname "$0")/harness.sh" "$@"
command -v xterm >/dev/null || fail "xterm is missing; run scripts/install-deps.sh"

APPS=$XDG_DATA_HOME/applications
DOCS=$HOME/Docs
mkdir -p "$APPS" "$DOCS"
printf '[Desktop Entry]\nType=Application\nName=Writer\nExec=xwriter %%U\nMimeType=application/vnd.oasis.opendocument.text;\n' \
    >"$APPS/writer.desktop"
printf '[Desktop Entry]\nType=Application\nName=Notes\nExec=xnotes %%F\nMimeType=text/x-markdown;\nStartupWMClass=XTerm\n' \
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

start_display
write_settings customTabs '[{"name":"Recent","paths":[],"recentFiles":true}]'
step "starting the program"
start_program
wait_for_hotkeys
panel_window() { visible_windows "$PROGRAM_PID" | head -n1; }

step "showing the recent-files row"
xdotool key alt
xdotool key alt
wait_until 10 eval '[[ -n $(panel_window) ]]' || fail "a double tap of Alt did not bring the panel up"
sleep 1 # the row is rebuilt once the gather is in; nothing reports it
screenshot grouped >/dev/null
xdotool key Escape

step "following a document held open by the program in front"
# The shell opens the file and becomes xterm, which keeps it open.
(cd "$DOCS" && exec 3<report.txt && exec xterm -T "report.txt — Notes" -e sleep 600) \
    >"$E2E_LOGS/xterm.log" 2>&1 &
E2E_PIDS+=($!)
XTERM_PID=$!
wait_until 20 eval '[[ -n $(visible_windows "$XTERM_PID" | head -n1) ]]' ||
    fail "the xterm window did not show"
xdotool windowactivate --sync "$(visible_windows "$XTERM_PID" | head -n1)"
wait_until 12 grep -qa "$DOCS/report.txt" "$SETTINGS_FILE" ||
    fail "report.txt is not in the recent-files log within 12 s"
screenshot followed >/dev/null
