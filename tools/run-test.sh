#!/bin/bash
# Runs one test process for ctest.
#
# LeakSanitizer checks for leaks when the process exits, from a tracer that stops
# every thread. On a loaded machine that tracer now and then crashes on the
# dynamic TLS bookkeeping of the C library ("Tracer caught signal 11" followed by
# "LeakSanitizer has encountered a fatal error"). The tests have run by then, but
# their result is lost with the process. Only in that case the process runs again,
# up to three runs in all (under a two-core machine's full load it can crash twice in
# a row); a failed test, a leak report or any other crash stands as it is.
set -u
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for attempt in 1 2 3; do
  "$@" 2>"$err"
  rc=$?
  cat "$err" >&2
  if [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] \
     && grep -q "LeakSanitizer has encountered a fatal error" "$err" \
     && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$err"; then
    echo "run-test: the leak checker's tracer crashed at exit; running the test once more" >&2
    continue
  fi
  exit "$rc"
done
