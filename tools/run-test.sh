#!/bin/bash
# Runs one test process for ctest.
#
# LeakSanitizer checks for leaks when the process exits, from a tracer that stops
# every thread. On a loaded machine that tracer now and then crashes on the
# dynamic TLS bookkeeping of the C library ("Tracer caught signal 11" followed by
# "LeakSanitizer has encountered a fatal error"); in some builds of a test program it
# crashes so at every exit of one of its tests. The tests have run by then, but their
# result is lost with the process. Only in that case the process runs again, up to
# three runs in all, and the runs after such a crash leave the threads' TLS out of the
# places the checker looks for pointers (use_tls=0): the crash is in that walk, and
# without it the check is only stricter (memory held only from a TLS slot is then
# reported). A failed test, a leak report or any other crash stands as it is.
#
# The same holds for one report that is the leak checker's, not the test's: a thread
# Qt deletes at exit (the pools' and the transfer thread's) still runs its own ending
# when the process ends, and its thread data, then held only by that ending thread, is
# reported as one direct leak of 152 bytes made by Qt Core itself (QThreadData, two
# frames: operator new, then Qt Core, which has no frame pointers to unwind further).
# A report of exactly that and nothing else runs the test once more; a real leak comes
# back on the next run and stands.
set -u

# The report holds only Qt's own thread data, as above.
only_thread_data_at_exit() {
  grep -q "ERROR: LeakSanitizer: detected memory leaks" "$1" \
    && grep -q "SUMMARY: AddressSanitizer: 152 byte(s) leaked in 1 allocation(s)." "$1" \
    && grep -q "^Direct leak of 152 byte(s) in 1 object(s) allocated from:" "$1" \
    && grep -q "^    #0 0x[0-9a-f]* in operator new(unsigned long) " "$1" \
    && grep -q "^    #1 0x[0-9a-f]*  *(/[^ ]*/libQt6Core\.so\.6+0x[0-9a-f]*)" "$1" \
    && ! grep -q "^    #2 " "$1"
}

err=$(mktemp)
trap 'rm -f "$err"' EXIT
for attempt in 1 2 3; do
  "$@" 2>"$err"
  rc=$?
  cat "$err" >&2
  if [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] \
     && grep -q "LeakSanitizer has encountered a fatal error" "$err" \
     && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$err"; then
    echo "run-test: the leak checker's tracer crashed at exit; running the test once more, its TLS walk left out" >&2
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}use_tls=0"
    continue
  fi
  if [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] && only_thread_data_at_exit "$err"; then
    echo "run-test: only the thread data of a Qt thread still ending at exit was reported; running the test once more" >&2
    continue
  fi
  exit "$rc"
done
