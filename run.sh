#!/usr/bin/env bash
# Installs what is missing, builds and starts Quillomar. With no X display it
# says so and starts the program under a virtual display.
set -euo pipefail
cd "$(dirname "$0")"
echo "Checking the Debian packages Quillomar needs (scripts/install-deps.sh)…"
scripts/install-deps.sh
# QUILLOMAR_JOBS caps the parallel jobs on a shared machine, as in test.sh.
jobs=${QUILLOMAR_JOBS:-$(nproc)}
if [[ ! -f build/release/build.ninja ]]; then
    echo "First build: configuring build/release…"
fi
# The sources are compiled in batches, as test.sh does: their shared headers
# and templates are compiled once per batch instead of once per file.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOMAR_UNITY=ON \
      -DQUILLOMAR_TESTS=OFF -DQUILLOMAR_BENCH=OFF >/dev/null
steps=$(ninja -C build/release -n quillomar 2>/dev/null | grep -c '^\[' || true)
if ((steps > 0)); then
    echo "Building Quillomar: $steps steps with $jobs jobs (QUILLOMAR_JOBS sets how many)."
    if ((steps > 100)); then
        echo "A first build takes a few minutes; later starts rebuild only what changed."
    fi
fi
cmake --build build/release --target quillomar -j "$jobs"
echo "Built build/release/quillomar."

# Until the program installs itself, shared-rows files (*.quillomar) are
# registered for this user: their MIME type, and a desktop entry that opens
# them with this build.
data=${XDG_DATA_HOME:-$HOME/.local/share}
program=$(readlink -f build/release/quillomar)
# An Exec argument with reserved characters is quoted, with \ " ` and $
# escaped inside the quotes; then every backslash is doubled, as the entry's
# string values require.
quoted=$program
reserved='[[:space:]"'"'"'\\><~|&;$*?#()`]'
if [[ $quoted =~ $reserved ]]; then
    quoted=${quoted//\\/\\\\}
    quoted=${quoted//\"/\\\"}
    quoted=${quoted//\`/\\\`}
    quoted=${quoted//\$/\\\$}
    quoted="\"$quoted\""
fi
quoted=${quoted//\\/\\\\}
mkdir -p "$data/mime/packages" "$data/applications"
cp src/resources/linux/quillomar-rows.xml "$data/mime/packages/quillomar-rows.xml"
entry=$(<src/resources/linux/com.corvanelabs.quillomar.desktop.in)
printf '%s\n' "${entry//@EXEC@/$quoted}" >"$data/applications/com.corvanelabs.quillomar.desktop"
# The program's icon in the user's hicolor theme, so that launchers and menus
# show the entry with it.
icons=$data/icons/hicolor
mkdir -p "$icons/scalable/apps"
cp src/resources/icons/quillomar.svg "$icons/scalable/apps/quillomar.svg"
for size in 16 32 64 128 256 512; do
    mkdir -p "$icons/${size}x${size}/apps"
    cp "src/resources/icons/quillomar-$size.png" "$icons/${size}x${size}/apps/quillomar.png"
done
touch "$icons"
gtk-update-icon-cache -q -t "$icons" >/dev/null 2>&1 || true
update-mime-database "$data/mime" >/dev/null 2>&1 || true
update-desktop-database "$data/applications" >/dev/null 2>&1 || true

hotkey="a double tap of Alt (or the keys you chose in its settings menu)"
if [[ -z "${DISPLAY:-}" ]]; then
    # A display of our own, found free the way xvfb-run -a finds one.
    number=99
    while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do
        number=$((number + 1))
    done
    echo "No X display found (DISPLAY is not set): Quillomar starts on the virtual display :$number (Xvfb)."
    echo "Nothing on that display can be seen here. To look at it, take a screenshot:"
    echo "    import -display :$number -window root quillomar.png"
    echo "Stop it with Ctrl-C."
    exec xvfb-run -n "$number" -s "-screen 0 1440x900x24" build/release/quillomar "$@"
fi
echo "Quillomar runs in the background now; no window opens until you call it."
echo "Show it with $hotkey; the same keys or Escape hide it."
echo "Quit with Quit Quillomar in its settings menu (the gear at the panel's bottom right, or its tray icon), or Ctrl-C here."
exec build/release/quillomar "$@"
