#!/usr/bin/env bash
# What touching a header costs in a built build folder: for each header, the
# objects ninja would recompile and the programs (executables) it would
# relink. Read from the folder's build graph and ninja's record of each
# object's includes, so nothing is built, touched or rebuilt.
#
# Usage: scripts/touch-figures.sh [-b build-folder] [-v] [header...]
#   -b  the build folder (default build/dev), built once before
#   -v  also name the programs each header relinks
#   header...  paths under the checkout (default: every src/*/*Part.h and
#              src/*/*Needs.h)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
verbose=0
while getopts "b:v" option; do
    case $option in
    b) build=$OPTARG ;;
    v) verbose=1 ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [[ ! -f $build/build.ninja ]]; then
    echo "touch-figures: $build has no build.ninja; configure and build it first (cmake -S . -B $build -G Ninja && cmake --build $build)" >&2
    exit 1
fi
if (($# == 0)); then
    set -- $(git ls-files -co --exclude-standard 'src/*/*Part.h' 'src/*/*Needs.h' | sort)
fi

ninja -C "$build" -t deps >"$build/.touch-deps"
trap 'rm -f "$build/.touch-deps"' EXIT
python3 - "$build" "$verbose" "$@" <<'EOF'
import os
import sys

build = os.path.abspath(sys.argv[1])
verbose = sys.argv[2] == "1"
headers = sys.argv[3:]


def absolute(path):
    path = path.replace("${cmake_ninja_workdir}", build + "/")
    return os.path.normpath(path if os.path.isabs(path) else os.path.join(build, path))


def words(line):
    """A build line's words, with ninja's escapes ($ , $:, $$) undone; the
    separators |, || and : are words of their own."""
    out, word, i = [], "", 0
    while i < len(line):
        c = line[i]
        if c == "$" and i + 1 < len(line):
            word += line[i + 1]
            i += 2
            continue
        if c == " ":
            if word:
                out.append(word)
            word = ""
        elif c == ":" and (i + 1 == len(line) or line[i + 1] == " "):
            if word:
                out.append(word)
            out.append(":")
            word = ""
        else:
            word += c
        i += 1
    if word:
        out.append(word)
    return out


# The edges of the graph: rule, outputs, the inputs that make them stale
# (explicit and implicit; order-only ones never do), and whether ninja checks
# the outputs again after running (restat: the code generators, which write
# only what changed, so a touched header stops there).
lines = open(os.path.join(build, "build.ninja")).read().replace("$\n", "").split("\n")
edges = []
for index, line in enumerate(lines):
    if not line.startswith("build "):
        continue
    tokens = words(line[len("build "):])
    colon = tokens.index(":")
    outputs = [absolute(t) for t in tokens[:colon] if t != "|"]
    rule, rest = tokens[colon + 1], tokens[colon + 2:]
    if "||" in rest:
        rest = rest[: rest.index("||")]
    if "|@" in rest:
        rest = rest[: rest.index("|@")]
    inputs = [absolute(t) for t in rest if t != "|"]
    restat = False
    for variable in lines[index + 1:]:
        if not variable.startswith("  "):
            break
        if variable.strip().replace(" ", "") == "restat=1":
            restat = True
    edges.append((rule, outputs, inputs, restat))

# Each object's includes, as the compiler reported them on its last build.
deps = {}
current = None
for line in open(os.path.join(build, ".touch-deps")):
    if line.startswith("    "):
        deps[current].append(absolute(line.strip()))
    elif line.strip():
        current = absolute(line.split(":")[0])
        deps[current] = []

objects = [o for rule, outs, _, _ in edges if rule.startswith(("CXX_COMPILER", "C_COMPILER"))
           for o in outs if o.endswith(".o")]
programs = [o for rule, outs, _, _ in edges if rule.startswith("CXX_EXECUTABLE_LINKER")
            for o in outs]
unbuilt = [o for o in objects if o not in deps]
if unbuilt:
    print(f"touch-figures: {len(unbuilt)} objects have not been built in {build} "
          f"(e.g. {os.path.relpath(unbuilt[0], build)}); build everything first",
          file=sys.stderr)
    sys.exit(1)

users = {}
for edge in edges:
    rule, outs, inputs, restat = edge
    for path in inputs + deps.get(outs[0], []) if outs else inputs:
        users.setdefault(path, []).append(edge)


def stale(header):
    """The outputs ninja would bring up to date after the header changed."""
    seen, todo = {header}, [header]
    while todo:
        for rule, outs, _, restat in users.get(todo.pop(), []):
            if restat and rule == "CUSTOM_COMMAND":
                continue
            for out in outs:
                if out not in seen:
                    seen.add(out)
                    todo.append(out)
    return seen


def share(count, whole):
    return f"{count:4d} {100.0 * count / whole:5.1f} %"


root = os.getcwd()
print(f"{'header':40s} {'objects of ' + str(len(objects)):>14s} {'programs of ' + str(len(programs)):>14s}")
for header in headers:
    path = os.path.normpath(os.path.join(root, header))
    if not os.path.exists(path):
        print(f"touch-figures: no file {header}", file=sys.stderr)
        sys.exit(1)
    out = stale(path)
    recompiled = [o for o in objects if o in out]
    relinked = sorted(os.path.relpath(p, build) for p in programs if p in out)
    print(f"{header:40s} {share(len(recompiled), len(objects)):>14s} "
          f"{share(len(relinked), len(programs)):>14s}")
    if verbose:
        print("    " + " ".join(relinked))
EOF
