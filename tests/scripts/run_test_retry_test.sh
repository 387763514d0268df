#!/bin/bash
# The test runner runs a process again only when the leak checker's tracer crashed, or
# when the only leak reported is the thread data of a Qt thread still ending at exit.
set -u
runner="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0

# A fake test: writes one line per run to its count file, then acts out the given
# outcome on its first runs (as many as its third argument, one by default) and
# passes on later ones.
cat > "$dir/fake.sh" <<'FAKE'
#!/bin/bash
count="$1"; outcome="$2"; bad="${3:-1}"
echo run >> "$count"
runs=$(wc -l < "$count")
echo "listed on stdout"
if [ "$runs" -gt "$bad" ]; then exit 0; fi
case "$outcome" in
  pass) exit 0 ;;
  fail) echo "[  FAILED  ] Something.Broke" >&2; exit 1 ;;
  tracer) echo "Tracer caught signal 11: addr=0x21a0" >&2
          echo "==1==LeakSanitizer has encountered a fatal error." >&2; exit 134 ;;
  leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2
        echo "==1==LeakSanitizer has encountered a fatal error." >&2; exit 23 ;;
  crash) echo "Segmentation fault" >&2; exit 139 ;;
  threaddata|bigger|deeper)
        size=152; [ "$outcome" = bigger ] && size=160
        echo "==1==ERROR: LeakSanitizer: detected memory leaks" >&2
        echo "" >&2
        echo "Direct leak of $size byte(s) in 1 object(s) allocated from:" >&2
        echo "    #0 0x13eb26d in operator new(unsigned long) (/b/test_account+0x13eb26d) (BuildId: 90dd)" >&2
        echo "    #1 0x7fa4fdff3481  (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1f3481) (BuildId: 6976)" >&2
        [ "$outcome" = deeper ] && echo "    #2 0x4a1f00 in rwa::ImageLoader::load() /src/ImageLoader.cpp:88:5" >&2
        echo "" >&2
        echo "SUMMARY: AddressSanitizer: $size byte(s) leaked in 1 allocation(s)." >&2; exit 23 ;;
esac
FAKE
chmod +x "$dir/fake.sh"

# outcome, runs that act it out, expected exit code, expected number of runs
while read -r outcome bad want_rc want_runs; do
  rm -f "$dir/count"
  out=$("$runner" "$dir/fake.sh" "$dir/count" "$outcome" "$bad" 2>/dev/null)
  rc=$?
  runs=$(wc -l < "$dir/count")
  if [ "$rc" -ne "$want_rc" ] || [ "$runs" -ne "$want_runs" ]; then
    echo "FAIL: $outcome gave exit $rc after $runs run(s), expected $want_rc after $want_runs"
    fails=1
  fi
  case "$out" in *"listed on stdout"*) ;; *) echo "FAIL: $outcome: stdout not passed through"; fails=1 ;; esac
done <<'CASES'
pass 1 0 1
fail 1 1 1
tracer 1 0 2
tracer 2 0 3
tracer 3 134 3
leak 1 23 1
crash 1 139 1
threaddata 1 0 2
threaddata 3 23 3
bigger 1 23 1
deeper 1 23 1
CASES
exit "$fails"
