#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $TOLVANE_BUILD_DIR) and runs
# each for the given seconds (default 600), one after the other:
#
#   scripts/fuzz.sh [seconds-per-target] [target...]
#
# Targets: mapsearchpage formatting settings columnlayout (default: all).
# Each starts from its kept seeds (fuzz/corpus/<target>/) and the inputs of
# past findings (fuzz/regressions/<target>/); the corpus it grows stays in
# <build>/corpus/<target>/. Prints per target the executions, the coverage
# and any finding; a finding's input is left in <build>/findings/<target>/
# and the script exits non-zero. Not part of ./test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_BUILD_DIR:-$root/build-fuzz}"
seconds=600
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
fi
all=(mapsearchpage formatting settings columnlayout)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")
for target in "${targets[@]}"; do
    [[ -d "$root/fuzz/corpus/$target" ]] || {
        echo "unknown fuzz target: $target (known: ${all[*]})" >&2
        exit 2
    }
done

"$root/scripts/install-deps.sh" console fuzz
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_FUZZ=ON
fi
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
# Leaks are not findings: Qt keeps caches of its own between inputs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

summary=()
failed=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$findings"
    cp -n "$root/fuzz/corpus/$target"/* "$corpus"/
    if compgen -G "$root/fuzz/regressions/$target/*" >/dev/null; then
        cp -n "$root/fuzz/regressions/$target"/* "$corpus"/
    fi
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$findings/")
    [[ -f "$root/fuzz/$target.dict" ]] && options+=(-dict="$root/fuzz/$target.dict")
    echo "== fuzz_$target for $seconds s (log: $log)"
    status=0
    "$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" >"$log" 2>&1 || status=$?
    # The last progress line carries the coverage and the corpus's size
    # (the folder also keeps inputs libFuzzer has since replaced); the final
    # stats the executions.
    progress="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$progress")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$progress")"
    size="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$progress")"
    found="$(find "$findings" -type f | wc -l)"
    if [[ $status -ne 0 || $found -gt 0 ]]; then
        failed=1
        grep -E 'ERROR: |runtime error|fuzz entry:|SUMMARY' "$log" | head -n 5 || true
    fi
    summary+=("$(printf '%-14s %12s %7s %8s %7s %9s' "$target" "${runs:-?}" "${cov:-?}" \
        "${ft:-?}" "$size" "$found")")
done

printf '\n%-14s %12s %7s %8s %7s %9s\n' target executions cov ft corpus findings
printf '%s\n' "${summary[@]}"
[[ $failed -eq 0 ]] || echo "Findings are in $build/findings/; keep each in fuzz/regressions/<target>/."
exit $failed
