#!/usr/bin/env bash
# Installs what is missing, builds and starts Quillomar. With no X display it
# says so and starts the program under a virtual display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLOMAR_TESTS=OFF -DQUILLOMAR_BENCH=OFF >/dev/null
cmake --build build/release --target quillomar
if [[ -z "${DISPLAY:-}" ]]; then
    echo "No X display found (DISPLAY is not set): starting Quillomar under a virtual display (Xvfb)."
    echo "Quit with Ctrl-C."
    exec xvfb-run -a -s "-screen 0 1440x900x24" build/release/quillomar "$@"
fi
exec build/release/quillomar "$@"
