#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) into
# build-fuzz/ (or KVR_BUILD_DIR) and runs each on its seed corpus for KVR_FUZZ_SECONDS (15) seconds,
# all at once. An input that crashes a target, trips a sanitizer, leaks, hangs past 10 seconds or takes
# more than 2 GB fails the run; it is printed and copied into the target's seeds as a regression seed.
# ./test calls this when KVR_FUZZ=1; arguments name the targets to run (all by default).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KVR_FUZZ=1
export KVR_BUILD_DIR=${KVR_BUILD_DIR:-$top/build-fuzz}
build=$KVR_BUILD_DIR
seconds=${KVR_FUZZ_SECONDS:-15}
"$top/tools/setup.sh"

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for folder in "$top"/fuzz/*/seeds; do
        targets+=("$(basename "$(dirname "$folder")")")
    done
fi

export ASAN_OPTIONS=detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
export LSAN_OPTIONS=suppressions=$top/tools/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}

runs=$build/fuzz/runs
rm -rf "$runs"
mkdir -p "$runs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$runs/$target/corpus" "$runs/$target/crashes" "$runs/$target/tmp"
    # The seeds stay as they are; what the run learns goes into a corpus of its own. The target's
    # scratch folder goes below the run, where one left by a crash stays beside its log.
    (
        cd "$runs/$target"
        export TMPDIR=$runs/$target/tmp
        exec "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -malloc_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$runs/$target/crashes/" \
            "$runs/$target/corpus" "$top/fuzz/$target/seeds" >"$runs/$target/log" 2>&1
    ) &
    pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$runs/$target/log" | grep -o '[0-9]*$' || true)
    coverage=$(grep -o 'cov: [0-9]*' "$runs/$target/log" | tail -1 | grep -o '[0-9]*$' || true)
    found=("$runs/$target/crashes"/*)
    if [ "$status" -eq 0 ] && [ ! -e "${found[0]}" ]; then
        echo "fuzz $target: ${executions:-?} inputs, coverage ${coverage:-?}, nothing found"
        continue
    fi
    failed+=("$target")
    echo "fuzz $target FAILED (exit $status); its log, from the first report:"
    sed -n '/==ERROR\|^==[0-9]*==\|runtime error\|deadly signal\|Timeout\|out-of-memory\|malloc limit/,$p' \
        "$runs/$target/log" | head -80
    for input in "${found[@]}"; do
        [ -e "$input" ] || continue
        kept=$top/fuzz/$target/seeds/regression-$(basename "$input")
        cp "$input" "$kept"
        echo "fuzz $target: the input is kept as ${kept#"$top"/}:"
        od -A d -c "$input" | head -40
    done
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]}"
    exit 1
fi
