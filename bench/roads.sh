#!/usr/bin/env bash
# The app walking its default roads (the run command's RWA_SHOTS_DIR run, each road in a
# process of its own), offscreen or in an X window (Xvfb with a window manager, openbox), with the main-thread stall watch on (RWA_STALL_REPORT,
# app/roads/RoadStalls.h) and its memory sampled every 20 ms from /proc: per road, the
# app's own peak resident memory (VmHWM) and the peak of the app with the web engine's
# helper processes (QtWebEngineProcess) it started. Prints the machine's load before and
# after. Builds nothing: give it the app.
#
#   bash bench/roads.sh <rwa_app> [offscreen|xvfb]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <rwa_app> [offscreen|xvfb]" >&2
  exit 2
fi
APP="$(realpath "$1")"
PLATFORM="${2:-offscreen}"
WORK="$(mktemp -d)"
. "$(cd "$(dirname "$0")" && pwd)/xserver.sh"
cleanup() {
  stop_x
  rm -rf "$WORK"
}
trap cleanup EXIT
case "$PLATFORM" in
offscreen) export QT_QPA_PLATFORM=offscreen; unset DISPLAY ;;
xvfb)
  start_x
  ;;
*) echo "unknown platform $PLATFORM (offscreen or xvfb)" >&2; exit 2 ;;
esac
export RWA_CREDENTIALS=memory RWA_STALL_REPORT=1
export RWA_DATA_DIR="$WORK/data" RWA_INSTANCE_SOCKET="rwa-roads-$$"
unset RWA_API_ROOT
mkdir -p "$RWA_DATA_DIR" "$WORK/shots"
python3 - "$APP" "$WORK/shots" "$PLATFORM" <<'PY'
import os, subprocess, sys, time
app, shots, platform = sys.argv[1], sys.argv[2], sys.argv[3]

def status(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            return {l.split(":")[0]: l.split(":", 1)[1].strip() for l in f}
    except OSError:
        return None

def kb(s, key):
    return int(s.get(key, "0 kB").split()[0]) if s else 0

def children(pid):
    out = []
    try:
        for t in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{t}/children") as f:
                out += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return out

load_before = os.getloadavg()
env = dict(os.environ, RWA_SHOTS_DIR=shots)
runner = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
roads = {}  # road process id -> [app peak kB, app + helpers peak kB, helpers seen]
while runner.poll() is None:
    for road in children(runner.pid):
        s = status(road)
        if not s:
            continue
        entry = roads.setdefault(road, [0, 0, 0, str(road)])
        if entry[3] == str(road):  # named once its command line can be read
            try:
                with open(f"/proc/{road}/cmdline") as f:
                    args = f.read().split("\0")
                entry[3] = args[args.index("--road") + 1]
            except (OSError, ValueError, IndexError):
                pass
        entry[0] = max(entry[0], kb(s, "VmHWM"))
        tree, stack, helpers = kb(s, "VmRSS"), children(road), 0
        while stack:
            c = stack.pop()
            cs = status(c)
            if cs:
                tree += kb(cs, "VmRSS")
                helpers += 1
                stack += children(c)
        entry[1] = max(entry[1], tree)
        entry[2] = max(entry[2], helpers)
    time.sleep(0.02)
err = runner.stderr.read()
load_after = os.getloadavg()
stall_lines = [l for l in err.splitlines() if l.startswith("stalls on road") or l.startswith("  ")]
print(f"[{platform}] load {load_before[0]:.1f} before, {load_after[0]:.1f} after; exit status {runner.returncode}")
print("\n".join(stall_lines))
for pid, (peak, tree, helpers, name) in sorted(roads.items()):
    print(f"road \"{name}\": app peak {peak / 1024:.0f} MB, app with {helpers} helper processes {tree / 1024:.0f} MB")
if roads:
    print(f"all roads: app peak {max(v[0] for v in roads.values()) / 1024:.0f} MB, "
          f"app with the web engine's helpers {max(v[1] for v in roads.values()) / 1024:.0f} MB")
if runner.returncode != 0:
    sys.stderr.write(err[-2000:])
    sys.exit(1)
PY
