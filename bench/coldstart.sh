#!/usr/bin/env bash
# Cold start: the app (with its embedded service double) from start to one turn of
# its event loop after its first frame is flushed to the window, against a bare Qt
# window of the same size showing the same launch picture, decoded the same way, that
# stops at the same point. Both run on each platform given (default: Xvfb, a real X
# server, then offscreen), interleaved: each round runs both programs, in alternating
# order. Builds nothing: give it the two binaries.
#
#   bash bench/coldstart.sh <rwa_app> <rwa_bare_window> [runs=30] [platforms="xvfb offscreen"]
#
# Prints, per platform, the mean, median and spread of each program and the ratio
# of the means and of the medians, with the load of the machine before and after;
# exits 1 when the app takes more than RWA_COLDSTART_MAX_RATIO (default 1.3) times
# the bare window (ratio of the medians) on any platform.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <rwa_app> <rwa_bare_window> [runs] [platforms]" >&2
  exit 2
fi
APP="$(realpath "$1")"
BARE="$(realpath "$2")"
RUNS="${3:-30}"
PLATFORMS="${4:-xvfb offscreen}"
MAX="${RWA_COLDSTART_MAX_RATIO:-1.3}"

WORK="$(mktemp -d)"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
# The app on a data folder and an instance socket of its own, so a running app of the
# same user neither receives the starts nor is disturbed.
export RWA_CREDENTIALS=memory
export RWA_DATA_DIR="$WORK/data"
export RWA_INSTANCE_SOCKET="rwa-coldstart-$$"
unset RWA_SHOTS_DIR RWA_API_ROOT
mkdir -p "$RWA_DATA_DIR"

status=0
for platform in $PLATFORMS; do
  case "$platform" in
  xvfb)
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (tools/install-deps.sh installs it)" >&2; exit 2; }
    # Xvfb picks a free display itself and writes its number once it listens.
    : > "$WORK/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
    display=":$(head -n1 "$WORK/display")"
    export DISPLAY="$display" QT_QPA_PLATFORM=xcb
    ;;
  offscreen)
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
    ;;
  *) echo "unknown platform $platform (xvfb or offscreen)" >&2; exit 2 ;;
  esac
  python3 - "$APP" "$BARE" "$RUNS" "$MAX" "$platform" <<'PY' || status=1
import os, statistics, subprocess, sys, time
app, bare, runs, limit, platform = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
programs = {"bare window": [bare, "--exit-on-first-frame"], "rwa_app": [app, "--exit-on-first-frame"]}

def run(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{cmd[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')[-400:]}")
    return took * 1000

load_before = os.getloadavg()
for name, cmd in programs.items():  # warm the page cache: two runs each, not counted
    run(cmd); run(cmd)
times = {name: [] for name in programs}
order = list(programs)
for i in range(runs):
    for name in (order if i % 2 == 0 else order[::-1]):
        times[name].append(run(programs[name]))
load_after = os.getloadavg()
b, a = times["bare window"], times["rwa_app"]
def describe(v):
    return f"mean {statistics.mean(v):.1f} ms, median {statistics.median(v):.1f} ms, sd {statistics.stdev(v):.1f}, min {min(v):.1f}"
ratio_mean = statistics.mean(a) / statistics.mean(b)
ratio_median = statistics.median(a) / statistics.median(b)
print(f"[{platform}] {runs} interleaved runs each; load {load_before[0]:.1f} before, {load_after[0]:.1f} after")
print(f"  bare window: {describe(b)}")
print(f"  rwa_app:     {describe(a)}")
print(f"  ratio {ratio_median:.2f}x of the medians, {ratio_mean:.2f}x of the means (target <= {limit}x)")
sys.exit(0 if ratio_median <= limit else 1)
PY
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""; fi
done
exit $status
