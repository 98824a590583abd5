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
# A few dozen files to each clang-format (its start costs more than a file
# does), as many at once as there are processors. A run that names no file
# and still fails (clang-format itself failed) fails the check with its words.
listed=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" sh -c '
    out=$(clang-format --dry-run -Werror "$@" 2>&1 >/dev/null) && exit 0
    names=$(printf "%s\n" "$out" |
        sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p")
    if [ -z "$names" ]; then
        printf "%s\n" "$out" >&2
        exit 255
    fi
    printf "%s\n" "$names"' sh) || {
    echo "check-format: clang-format failed" >&2
    exit 1
}
mapfile -t unformatted < <(printf '%s' "$listed" | sort -u | sed '/^$/d')
if ((${#unformatted[@]} > 0)); then
    echo "Not formatted with clang-format:" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    exit 1
fi
