#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) in a build folder of their own and runs each of them
# for a bounded time, from seeds written by the service double's sample data:
#   bash tools/fuzz.sh [seconds]
# `seconds` is the whole run's fuzzing time, shared out among the targets (default 60).
# Any finding (a crash, a leak, undefined behaviour, an input that takes too long or too
# much memory) fails the run; the input that found it is kept under <build>/fuzz-run/findings.
# FUZZ_BUILD_DIR names another build folder (default build-fuzz); FUZZ_JOBS the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
TOTAL="${1:-60}"
if ! [[ "$TOTAL" =~ ^[0-9]+$ ]] || (( TOTAL < 4 )); then
  echo "usage: $0 [seconds of fuzzing in all, 4 or more]" >&2
  exit 2
fi
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
JOBS="${FUZZ_JOBS:-$(nproc)}"
# Target and the seed folder it starts from.
TARGETS=(fuzz_reply_reader:reply fuzz_push_payload:push fuzz_defaults_file:defaults fuzz_return_url:return-url)
EACH=$(( TOTAL / ${#TARGETS[@]} ))

# -O1: a few times the executions of -O0 in the same time, at a small cost in build time.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 \
  -DRWA_BUILD_FUZZ=ON -DRWA_BUILD_TESTS=OFF -DRWA_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target rwa_fuzz

export QT_QPA_PLATFORM=offscreen
export RWA_CREDENTIALS=memory
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

RUN="$BUILD/fuzz-run"
rm -rf "$RUN"
mkdir -p "$RUN/findings"
"$BUILD/fuzz/rwa_fuzz_seeds" "$RUN/seeds"
# Inputs up to the largest seed, and 64 KiB at least.
MAX_LEN="$(find "$RUN/seeds" -type f -printf '%s\n' | sort -n | tail -1)"
(( MAX_LEN < 65536 )) && MAX_LEN=65536

failed=()
for entry in "${TARGETS[@]}"; do
  target="${entry%%:*}"
  seeds="$RUN/seeds/${entry#*:}"
  mkdir -p "$RUN/corpus/$target"
  echo "== $target: ${EACH}s from $(ls "$seeds" | wc -l) seeds"
  # -timeout: seconds one input may take; -rss_limit_mb: memory the process may hold.
  if "$BUILD/fuzz/$target" -max_total_time="$EACH" -timeout=10 -rss_limit_mb=2048 -max_len="$MAX_LEN" \
       -print_final_stats=1 -artifact_prefix="$RUN/findings/$target-" \
       "$RUN/corpus/$target" "$seeds" >"$RUN/$target.log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$RUN/$target.log" | tr '\n' ' '
    echo
  else
    echo "$target found a fault (its log: $RUN/$target.log):"
    grep -E -A30 '^==[0-9]+==ERROR|runtime error|^SUMMARY|Test unit written' "$RUN/$target.log" | head -60 || tail -40 "$RUN/$target.log"
    failed+=("$target")
  fi
done
if (( ${#failed[@]} )); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $RUN/findings)"
  exit 1
fi
echo "fuzzing: ${#TARGETS[@]} targets ran ${EACH}s each without a finding"
