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
unformatted=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done
if ((${#unformatted[@]} > 0)); then
    echo "Not formatted with clang-format:" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    exit 1
fi
