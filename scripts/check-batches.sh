#!/usr/bin/env bash
# Whole builds (QUILLOMAR_UNITY) compile each library's and test program's
# files in batches, and the files of a batch share their anonymous
# namespaces. Two files of one target that both define a file-local function
# of one name would clash there or, with other parameters, quietly become
# overloads of each other, so that a call could reach the other file's
# function. Names each such pair; exits non-zero if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The target a file is compiled in, as CMakeLists.txt groups the folders.
# The end-to-end drivers and the loop bench are programs of their own; of the
# benchmarks, those CMakeLists.txt lists are programs of one file each and
# the others are one target.
benchPrograms=" $(grep -oE '^ +"bench_[a-z_]+' bench/CMakeLists.txt | tr -d ' "' | tr '\n' ' ') "
mapfile -t files < <(git ls-files -co --exclude-standard 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' |
    grep -v -e '^tests/e2e/' -e '^bench/loop/')
for file in "${files[@]}"; do
    IFS=/ read -r top second _ <<<"$file"
    folder=$top/$second
    case $folder in
    src/base | src/model | src/language | src/widgets) folder=src/base ;;
    bench/*.cpp)
        name=${second%.cpp}
        [[ $benchPrograms == *" $name "* ]] || folder=bench
        ;;
    esac
    printf '%s %s\n' "$folder" "$file"
done >"${TMPDIR:-/tmp}/check-batches.$$"
trap 'rm -f "${TMPDIR:-/tmp}/check-batches.$$"' EXIT

# Functions defined unqualified at the start of a line: file-local helpers,
# in this code base's layout. One awk reads every file.
awk '
    NR == FNR { target[$2] = $1; next }
    /^(return|else|if|for|while|switch|using|typedef|namespace|class|struct|enum|template|static_assert|Q_|TEST|INSTANTIATE|#)/ { next }
    /;[ \t]*$/ { next }
    match($0, /^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&]([A-Za-z_][A-Za-z0-9_]*)\(/) {
        head = substr($0, 1, RLENGTH - 1)
        if (head ~ /::/) next
        n = split(head, words, /[ *&]+/)
        name = words[n]
        if (name == "main" || name == "PrintTo" || name == "qHash") next
        print target[FILENAME], name, FILENAME
    }' "${TMPDIR:-/tmp}/check-batches.$$" "${files[@]}" | sort -u |
    awk '{ key = $1 " " $2 }
         key == last && $3 != lastFile { print "check-batches: " $2 "() is defined by both " lastFile " and " $3 " (one target: give one of them another name, or share one)"; bad = 1 }
         { last = key; lastFile = $3 }
         END { exit bad }' >&2
