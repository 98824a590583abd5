#!/usr/bin/env bash
# Installs what is missing, checks the sources' formatting, builds and runs
# every test; exits non-zero on any failure. QUILLOMAR_SANITIZE=1 also builds
# and runs them with AddressSanitizer and UndefinedBehaviorSanitizer. In CI
# (CI=true) the tests are built once, with clang, those sanitizers and the fuzz
# targets' coverage, and every test runs in that build; then every fuzz target
# runs for a short time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-format.sh
scripts/check-includes.sh
scripts/check-batches.sh
# QUILLOMAR_JOBS caps the parallel jobs on a shared machine.
jobs=${QUILLOMAR_JOBS:-$(nproc)}

run_suite() {
    local dir=$1
    shift
    # A whole build compiles the sources in batches: their shared headers
    # and templates are compiled once per batch instead of once per file.
    cmake -S . -B "$dir" -G Ninja -DQUILLOMAR_UNITY=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# The instrumented build: clang, the sanitizers at -O1 with line tables, lld.
instrumented=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only"
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
# LeakSanitizer is on: a leak of the program fails its test. What the
# libraries beneath it keep and never free is suppressed, each with its
# reason, in one file. Qt and the libraries under it are built without frame
# pointers, so an allocation's whole stack is only known by the slow unwinder:
# with it a report shows who made the leak and a suppression can name the
# library function it is in rather than a whole library.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0

if [[ "${CI:-}" == "true" ]]; then
    # CI's build takes warnings as errors; a user's build, with whatever
    # compiler version the machine has, only prints them.
    run_suite build/ci "${instrumented[@]}" -DQUILLOMAR_FUZZ=ON -DQUILLOMAR_WERROR=ON
    # Every reader of outside input, fuzzed for a short bounded time.
    QUILLOMAR_FUZZ_BUILD=build/ci scripts/fuzz.sh 25
    exit 0
fi
# Line tables only: backtraces keep their functions and lines, and the build
# takes a quarter less time than with full debug information.
# The benchmarks are built when named (README); CI's build compiles them all.
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DQUILLOMAR_BENCH_WHEN_NAMED=ON
if [[ "${QUILLOMAR_SANITIZE:-}" == "1" ]]; then
    run_suite build/sanitize "${instrumented[@]}" -DQUILLOMAR_SANITIZE=ON -DQUILLOMAR_BENCH=OFF
fi
