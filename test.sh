#!/usr/bin/env bash
# Installs what is missing, checks the sources' formatting, builds and runs
# every test; exits non-zero on any failure. In CI (CI=true) the tests are also built and run with
# AddressSanitizer and UndefinedBehaviorSanitizer, and every fuzz target runs
# for a short time (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-format.sh
scripts/check-includes.sh
# QUILLOMAR_JOBS caps the parallel jobs on a shared machine.
jobs=${QUILLOMAR_JOBS:-$(nproc)}

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ "${CI:-}" == "true" || "${QUILLOMAR_SANITIZE:-}" == "1" ]]; then
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLOMAR_SANITIZE=ON \
        -DQUILLOMAR_BENCH=OFF
fi
if [[ "${CI:-}" == "true" ]]; then
    # Every reader of outside input, fuzzed for a short bounded time.
    scripts/fuzz.sh 25
fi
