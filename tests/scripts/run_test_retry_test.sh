#!/bin/bash
# The test runner never turns a failure into a pass: it runs a process again only when
# GoogleTest's own verdict of the run was a pass and the leak checker's tracer then
# crashed at exit; a failed test stands whatever follows it (a tracer crash, a leak
# report), and so does a leak report or a crash. Every run again is logged, with the
# test's name.
set -u
runner="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0

# A fake test: writes one line per run to its count file, then acts out the given
# outcome on its first runs (as many as its third argument, one by default) and
# passes on later ones. Like GoogleTest, it writes its JSON report (where GTEST_OUTPUT
# names one) and its "[  FAILED  ]" lines before the process's exit, where the leak
# checker speaks.
cat > "$dir/fake.sh" <<'FAKE'
#!/bin/bash
count="$1"; outcome="$2"; bad="${3:-1}"
echo run >> "$count"
runs=$(wc -l < "$count")
echo "listed on stdout"
echo "said on stderr" >&2
[ "$runs" -gt "$bad" ] && outcome=pass
report() { # failures
  [ -n "${GTEST_OUTPUT:-}" ] || return
  printf '{\n  "tests": 1,\n  "failures": %d,\n  "disabled": 0,\n  "errors": 0,\n  "testsuites": [\n    {\n      "name": "Fake",\n      "tests": 1,\n      "failures": 0,\n      "errors": 0\n    }\n  ]\n}\n' \
    "$1" > "${GTEST_OUTPUT#json:}"
}
failed() { report 1; echo "[  FAILED  ] Something.Broke"; }
tracer() { echo "Tracer caught signal 11: addr=0x21a0" >&2
           echo "==1==LeakSanitizer has encountered a fatal error." >&2; exit 134; }
threaddata() { echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2
               echo "" >&2
               echo "Direct leak of 152 byte(s) in 1 object(s) allocated from:" >&2
               echo "    #0 0x13eb26d in operator new(unsigned long) (/b/test_account+0x13eb26d) (BuildId: 90dd)" >&2
               echo "    #1 0x7fa4fdff3481  (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1f3481) (BuildId: 6976)" >&2
               echo "" >&2
               echo "SUMMARY: AddressSanitizer: 152 byte(s) leaked in 1 allocation(s)." >&2; exit 23; }
case "$outcome" in
  pass) report 0; exit 0 ;;
  fail) failed; exit 1 ;;
  tracer) report 0; tracer ;;
  failtracer) failed; tracer ;;
  # The report says every test passed, but a failure was printed.
  failline) report 0; echo "[  FAILED  ] Something.Broke"; tracer ;;
  # The process ended before GoogleTest wrote its report.
  noreport) tracer ;;
  leak) report 0
        echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2
        echo "==1==LeakSanitizer has encountered a fatal error." >&2; exit 23 ;;
  threaddata) report 0; threaddata ;;
  failthreaddata) failed; threaddata ;;
  crash) echo "Segmentation fault" >&2; exit 139 ;;
  # A program that is not a GoogleTest program: its own line says it passed, or not.
  linetracer) echo "the roads walked to their end"; tracer ;;
  nolinetracer) echo "the road stopped"; tracer ;;
esac
FAKE
chmod +x "$dir/fake.sh"

# outcome, runs that act it out, expected exit code, expected number of runs
while read -r outcome bad want_rc want_runs; do
  rm -f "$dir/count" "$dir/retries"
  passed_line=""
  case "$outcome" in *linetracer) passed_line="the roads walked to their end" ;; esac
  RWA_TEST_RETRY_LOG="$dir/retries" RWA_TEST_PASSED_LINE="$passed_line" \
    "$runner" "$dir/fake.sh" "$dir/count" "$outcome" "$bad" --gtest_filter=Fake.Case >"$dir/out" 2>"$dir/err"
  rc=$?
  runs=$(wc -l < "$dir/count")
  if [ "$rc" -ne "$want_rc" ] || [ "$runs" -ne "$want_runs" ]; then
    echo "FAIL: $outcome gave exit $rc after $runs run(s), expected $want_rc after $want_runs"
    fails=1
  fi
  grep -q "listed on stdout" "$dir/out" || { echo "FAIL: $outcome: stdout not passed through"; fails=1; }
  grep -q "said on stderr" "$dir/err" || { echo "FAIL: $outcome: stderr not passed through"; fails=1; }
  # One line per run again, each naming the test.
  logged=0
  [ -f "$dir/retries" ] && logged=$(grep -c "^Fake\.Case: run [23] after run [12] passed" "$dir/retries")
  if [ "$logged" -ne $((want_runs - 1)) ] || { [ -f "$dir/retries" ] && [ "$(wc -l < "$dir/retries")" -ne "$logged" ]; }; then
    echo "FAIL: $outcome: $logged run(s) again logged, expected $((want_runs - 1))"
    fails=1
  fi
done <<'CASES'
pass 1 0 1
fail 1 1 1
tracer 1 0 2
tracer 2 0 3
tracer 3 134 3
failtracer 1 134 1
failline 1 134 1
noreport 1 134 1
leak 1 23 1
threaddata 1 23 1
failthreaddata 1 23 1
crash 1 139 1
linetracer 1 0 2
nolinetracer 1 134 1
CASES
exit "$fails"
