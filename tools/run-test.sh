#!/bin/bash
# Runs one test process for ctest.
#
# LeakSanitizer checks for leaks when the process exits, from a tracer that stops
# every thread. On a loaded machine that tracer now and then crashes on the
# dynamic TLS bookkeeping of the C library ("Tracer caught signal 11" followed by
# "LeakSanitizer has encountered a fatal error"); in some builds of a test program it
# crashes so at every exit of one of its tests. The tests have run by then, but their
# result is lost with the process. Only in that case, and only when the program's own
# verdict of the run was a pass, the process runs again, up to three
# runs in all, and the runs after such a crash leave the threads' TLS out of the places
# the checker looks for pointers (use_tls=0): the crash is in that walk, and without it
# the check is only stricter (memory held only from a TLS slot is then reported).
# A failed test, a leak report or any other crash stands as it is.
#
# The verdict: GoogleTest's JSON report, written before the exit, counts tests and no
# failure, and no "[  FAILED  ]" line was printed. A program that is not a GoogleTest
# program (the app walking a road) has passed when it printed the line that
# RWA_TEST_PASSED_LINE names; without that variable, such a program is never run again.
#
# Every run again is written as a line to the file RWA_TEST_RETRY_LOG names (the test
# command prints them after its summary).
set -u

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
err="$dir/stderr"
out="$dir/stdout"
json="$dir/result.json"

# The program's own verdict of the run that just ended (see above).
passed() {
  if [ -n "${RWA_TEST_PASSED_LINE:-}" ]; then
    grep -qxF -- "$RWA_TEST_PASSED_LINE" "$out"
    return
  fi
  [ -s "$json" ] \
    && grep -q '^  "tests": [1-9][0-9]*,$' "$json" \
    && grep -q '^  "failures": 0,$' "$json" \
    && grep -q '^  "errors": 0,$' "$json" \
    && ! grep -q '^\[  FAILED  \]' "$out"
}

# The test's name as ctest runs it (its GoogleTest filter), else the program's and its arguments.
test_name() {
  local arg
  for arg in "$@"; do
    case "$arg" in --gtest_filter=*) echo "${arg#--gtest_filter=}"; return ;; esac
  done
  echo "$(basename "$1")${2:+ ${*:2}}"
}

for attempt in 1 2 3; do
  rm -f "$json"
  GTEST_OUTPUT="json:$json" "$@" 2>"$err" | tee "$out"
  rc=${PIPESTATUS[0]}
  cat "$err" >&2
  if [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] \
     && grep -q "LeakSanitizer has encountered a fatal error" "$err" \
     && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$err" \
     && passed; then
    echo "run-test: the leak checker's tracer crashed at exit after the tests passed; running the test once more, its TLS walk left out" >&2
    if [ -n "${RWA_TEST_RETRY_LOG:-}" ]; then
      echo "$(test_name "$@"): run $((attempt + 1)) after run $attempt passed and the leak checker's tracer crashed at exit" \
        >> "$RWA_TEST_RETRY_LOG"
    fi
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}use_tls=0"
    continue
  fi
  exit "$rc"
done
