#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (in build/fuzz) and runs each
# for a bounded time, several at once; exits non-zero when any target finds a
# crash, a failed check, a leak or a time-out. The committed seeds
# (fuzz/corpus/<target>) are only read; what the runs add stays in
# build/fuzz/corpus, and inputs that broke a target in build/fuzz/artifacts.
#
#     scripts/fuzz.sh [seconds per target, default 25] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
shift || true
# QUILLOMAR_FUZZ_BUILD names a build folder already configured with
# -DQUILLOMAR_FUZZ=ON (CI's one instrumented build); by default the targets
# get a folder of their own.
build=${QUILLOMAR_FUZZ_BUILD:-build/fuzz}
# QUILLOMAR_JOBS caps the build's jobs and the runs at once on a shared machine.
build_jobs=${QUILLOMAR_JOBS:-$(nproc)}
jobs=$build_jobs
((jobs > 4)) && jobs=4

if [[ -z "${QUILLOMAR_FUZZ_BUILD:-}" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOMAR_FUZZ=ON \
        -DQUILLOMAR_TESTS=OFF -DQUILLOMAR_BENCH=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build" -j "$build_jobs"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for source in fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

run_one() { # target: runs it, then prints one line of results
    local target=$1
    local work=$build/corpus/$target artifacts=$build/artifacts/$target log=$build/logs/$target.log
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    local status=0
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=allocator_may_return_null=1 \
        LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$target" \
        >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if ((status == 0)); then
        echo "fuzz: $target: ${runs:-?} runs, nothing found"
    else
        echo "fuzz: $target FAILED (status $status) after ${runs:-?} runs; input in $artifacts" >&2
        grep -E "ERROR|fuzz check failed|SUMMARY" "$log" | head -n 5 >&2 || true
        return 1
    fi
}

failed=0
running=0
for target in "${targets[@]}"; do
    run_one "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while ((running > 0)); do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
