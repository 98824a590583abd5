#!/usr/bin/env bash
# Checks which folder may include which: the layers of docs/architecture.md.
# Exits non-zero and names each offending include.
set -euo pipefail
cd "$(dirname "$0")/.."

# ---- Allowed exceptions ------------------------------------------------------

# The composition: the files that assemble the parts and may see the whole
# controller.
composition=(
    src/main/
    src/controller/
    tests/controller/
    tests/e2e/
    bench/
    fuzz/
)

# Files that still ask the installed services (`Scheduler::shared()`,
# `SettingsStore::standard()`, `services::current()`…) instead of the record
# their part was given, each for a reason. The list only shrinks.
installed_services_users=(
    # Main, the services' own filling, and the controller's default record.
    src/app/AppDelegate.cpp
    src/app/ProgramServices.cpp
    src/app/dialogs/ProgramDialogs.cpp
    src/controller/QuillomarController.h
    # The translation of the program's texts, a base folder below the parts,
    # used before and without any part (like Qt's own translator).
    src/language/Languages.cpp
)

# Files outside the platform that still read the places in force
# (`Places::current()`) instead of those of their record (`Places::of(record)`)
# or the places their caller passes in, each for a reason. None does now: the
# platform reads its own defaults and is not checked. The list only shrinks.
places_readers=()

# ---- The rules -------------------------------------------------------------

failed=0
fail() {
    echo "check-includes: $*" >&2
    failed=1
}

# Whether $1 is one of the paths or lies under one of the folders that follow.
listed() {
    local file=$1
    shift
    local entry
    for entry in "$@"; do
        [[ $file == "$entry" || ($entry == */ && $file == "$entry"*) ]] && return 0
    done
    return 1
}

# Prints "file included" for every quoted include of the given files.
includes() {
    grep -HoE '^#include "[^"]+"' "$@" 2>/dev/null | sed -E 's/:#include "(.*)"$/ \1/' || true
}

sources() {
    git ls-files -co --exclude-standard "$@" | grep -E '\.(cpp|h)$' || true
}

# Only the composition sees the whole controller.
while read -r file included; do
    [[ $included == controller/QuillomarController.h ]] || continue
    listed "$file" "${composition[@]}" ||
        fail "$file includes the whole controller; give it a narrow interface"
done < <(includes $(sources src tests bench fuzz))

# The controller holds its parts as members and only declares them, so its
# header includes no part's header, nor a part's needs: a change to one part
# then rebuilds only the code that uses that part.
while read -r file included; do
    [[ $included == */*Part.h || $included == */*Needs.h ]] &&
        fail "$file includes $included; declare the part instead"
done < <(includes src/controller/QuillomarController.h)

# A part reaches another only through its needs: no part's folder includes
# another part's header. The composition (src/controller) and the program's
# roof (src/app) and its entry point (src/main) assemble the parts and may.
while read -r file included; do
    own=${file#src/}
    own=${own%%/*}
    [[ $included == */*Part.h && ${included%%/*} != "$own" ]] &&
        fail "$file includes $included of another part; reach it through the part's needs"
done < <(includes $(sources src | grep -vE '^src/(main|app|controller|platform|base|model|language|widgets)/'))

# The platform includes nothing of the program, and its interfaces nothing of
# one platform's filling.
while read -r file included; do
    [[ $included == platform/* ]] || fail "$file (platform) includes $included"
    if [[ $file == src/platform/*.cpp && $file != src/platform/*/* &&
        $included == platform/linux/* ]]; then
        fail "$file includes the Linux filling $included"
    fi
done < <(includes $(sources src/platform))

# The view includes no part: it reaches them through SwitcherHost.
while read -r file included; do
    case ${included%%/*} in
    view | widgets | model | language | base | platform) ;;
    *) fail "$file (view) includes $included" ;;
    esac
done < <(includes $(sources src/view))

# The base folders include only each other and the platform, without a cycle.
base=(platform base model language widgets metrics searchtext)
edges=""
for folder in "${base[@]}"; do
    while read -r file included; do
        to=${included%%/*}
        if [[ " ${base[*]} " != *" $to "* ]]; then
            fail "$file (a base folder) includes $included"
        elif [[ $to != "$folder" ]]; then
            edges+="$folder $to"$'\n'
        fi
    done < <(includes $(sources "src/$folder"))
done
if [[ -n $edges ]] && ! tsort <<<"$edges" >/dev/null 2>&1; then
    fail "the base folders include each other in a cycle: $(tsort <<<"$edges" 2>&1 >/dev/null)"
fi

# No folder of src/ includes, through others, a folder that includes it: the
# folders can be put in an order in which every include points to an earlier
# one. Each loop is named with one file for each of its includes.
declare -A edge_file=()
folder_edges=""
while read -r file included; do
    from=${file#src/}
    from=${from%%/*}
    to=${included%%/*}
    [[ $to != "$from" && -d src/$to ]] || continue
    if [[ -z ${edge_file["$from $to"]:-} ]]; then
        edge_file["$from $to"]=$file
        folder_edges+="$from $to"$'\n'
    fi
done < <(includes $(sources src))
# tsort names each loop it meets as its folders in include order.
loop=()
name_loop() {
    ((${#loop[@]})) || return 0
    local text="" i from to
    for ((i = 0; i < ${#loop[@]}; i++)); do
        from=${loop[i]}
        to=${loop[(i + 1) % ${#loop[@]}]}
        text+=" $from -> $to (${edge_file["$from $to"]:-?});"
    done
    fail "the folders include each other in a cycle:${text%;}"
    loop=()
}
while read -r line; do
    if [[ $line == *"input contains a loop:" ]]; then
        name_loop
    else
        loop+=("${line#tsort: }")
    fi
done < <(tsort <<<"$folder_edges" 2>&1 >/dev/null || true)
name_loop

# A part and what it owns reach the platform's services through the record the
# part was built with (`Service::of(record)`); asking the installed services is
# left to the files listed above. The services are the classes that answer
# `of(const Services&)`.
services=$(grep -hoE 'static [A-Za-z]+& of\(const Services& record\)' src/platform/*.h |
    sed -E 's/static ([A-Za-z]+)& .*/\1/' | paste -sd'|')
accessor="\\b(${services})::(shared|standard)\\(\\)|\\bservices::current\\(\\)"
# Fails on each use of the pattern outside the platform by a file the list
# does not name, and on each file the list names that no longer uses it.
only_listed() { # pattern what-it-does what-to-do-instead list-name
    local pattern=$1 does=$2 instead=$3 file line entry
    local -n allowed=$4
    while IFS=: read -r file line _; do
        listed "$file" "${allowed[@]}" || fail "$file:$line $does; $instead"
    done < <(grep -nE "$pattern" $(sources src | grep -v '^src/platform/') /dev/null || true)
    for entry in "${allowed[@]}"; do
        grep -qE "$pattern" "$entry" 2>/dev/null ||
            fail "$entry no longer $does; take it off $4"
    done
}
only_listed "$accessor" "asks the installed services" "use the record its part was given" \
    installed_services_users
# Queued work needs no rule of its own: `platform::mainQueue` and
# `platform::after` take the record, so queueing on the installed scheduler
# means naming `Scheduler::shared()`, which the rule above covers.

# Code with a services record reads the places through it
# (`Places::of(m_services)`); code without one is handed them. A file that
# must read the places in force is listed above with its reason.
only_listed '\bPlaces::current\(\)' "reads Places::current()" \
    "read the places of its record, or take them from the caller" places_readers

# Qt's painting splits large fills across the global thread pool and waits for
# them on the main thread: the program's jobs, which may wait on the disk, run
# on its own workers (platform/Workers.h) so that they never hold up a frame.
# The workers' test alone names the global pool, to show they are not it.
while IFS=: read -r file line _; do
    fail "$file:$line uses Qt's global thread pool; run the job on platform::workers()"
done < <(grep -nE '^[^/]*(QThreadPool::globalInstance\(\)|QtConcurrent::run\()' \
    $(sources src tests bench fuzz | grep -v '^tests/platform/WorkersTest.cpp$') /dev/null || true)

exit $failed
