#!/usr/bin/env bash
# Installs what is missing, builds and starts Quillomar. With no X display it
# says so and starts the program under a virtual display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLOMAR_TESTS=OFF -DQUILLOMAR_BENCH=OFF >/dev/null
cmake --build build/release --target quillomar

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
update-mime-database "$data/mime" >/dev/null 2>&1 || true
update-desktop-database "$data/applications" >/dev/null 2>&1 || true
if [[ -z "${DISPLAY:-}" ]]; then
    echo "No X display found (DISPLAY is not set): starting Quillomar under a virtual display (Xvfb)."
    echo "Quit with Ctrl-C."
    exec xvfb-run -a -s "-screen 0 1440x900x24" build/release/quillomar "$@"
fi
exec build/release/quillomar "$@"
