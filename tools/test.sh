#!/usr/bin/env bash
# Installs what is needed, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/check-layers.sh
BUILD="${BUILD_DIR:-build-tests}"
JOBS="$(nproc)"
# Clang: with both sanitizers it compiles a test source in about half of GCC's time (a
# layer's in about four fifths), and leaves the undefined-behaviour checks' records out
# of the address checks (GCC gives each a guarded zone of its own, which more than
# tripled a program's data).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRWA_SANITIZE=ON -DRWA_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$BUILD" -j"$JOBS"
export QT_QPA_PLATFORM=offscreen
export RWA_CREDENTIALS=memory
# The web engine runs as root here, without a GPU.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The test runner (tools/run-test.sh) writes a line here for each test it ran again.
RETRIES="$BUILD/test-retries.log"
rm -f "$RETRIES"
rc=0
set +e
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 300 2>&1 | tee "$BUILD/ctest-summary.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || rc=1
set -e
if [ -s "$RETRIES" ]; then
  echo "Tests run again after their tests passed and the leak checker's tracer crashed at exit: $(wc -l < "$RETRIES")"
  sed 's/^/  /' "$RETRIES"
else
  echo "Tests run again: none"
fi
# The readers of outside input under libFuzzer, a minute in all, in a build folder of
# their own (tools/fuzz.sh); any finding fails the run.
bash tools/fuzz.sh 60 || rc=1
# ctest's count again as the run's last line (the fuzzing's output comes after ctest's).
if summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$BUILD/ctest-summary.log" | tail -n 1); then
  failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$summary")
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$rc"
