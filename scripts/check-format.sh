#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/, bench/ or fuzz/ is not as
# clang-format (with the repository's .clang-format) writes it, naming the
# files. Fix them with: clang-format -i <files>
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -d '' files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -type f \
    -print0 2>/dev/null | sort -z)
if ((${#files[@]} == 0)); then
    exit 0
fi
# One clang-format per file, as many at once as there are processors.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" sh -c \
    'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
if ((${#unformatted[@]} > 0)); then
    echo "Not formatted with clang-format:" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    exit 1
fi
