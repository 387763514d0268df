#!/usr/bin/env bash
# The app walking its default roads (the run command's RWA_SHOTS_DIR run, each road in a
# process of its own), offscreen or in an X window (Xvfb with a window manager, openbox), with the main-thread stall watch on (RWA_STALL_REPORT,
# app/roads/RoadStalls.h) and its memory sampled every 20 ms from /proc: per road, the
# app's own peak resident memory (VmHWM) and the peak of the app with the web engine's
# helper processes (QtWebEngineProcess) it started. Prints the machine's load before and
# after. Builds nothing: give it the app.
#
# With RWA_ROADS_UNSEEN=1 the app runs under `perf record` (processor samples and switches
# of every thread, no call stacks), and each long stretch also gives the time its thread
# was neither sampled nor switched out ("unseen": on a virtual machine, the host holding
# the processor), with a count of the stretches still over 16 ms once that is taken out.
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
PERF_DATA=""
[ -n "${RWA_ROADS_UNSEEN:-}" ] && PERF_DATA="$WORK/perf.data"
PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" python3 - "$APP" "$WORK/shots" "$PLATFORM" "$PERF_DATA" <<'PY'
import bisect, collections, os, re, subprocess, sys, time
import perf_unseen
app, shots, platform, perf_data = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]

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
command = [app]
if perf_data:
    command = ["perf", "record", "-q", "-k", "CLOCK_MONOTONIC", "-e", "cpu-clock", "-F", "999", "-e",
               "sched:sched_switch", "-o", perf_data, "--", app]
runner = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
roads = {}  # road process id -> [app peak kB, app + helpers peak kB, helpers seen]
while runner.poll() is None:
    top = runner.pid if not perf_data else (children(runner.pid) or [None])[0]
    for road in children(top) if top else []:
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

def unseen_by_stretch():
    # Each thread's samples and switches out; a stretch is the main thread's of the road
    # process that was sampled most within it (bench/perf_unseen.py).
    script = subprocess.run(["perf", "script", "-i", perf_data, "-F", "pid,tid,time,event"], capture_output=True,
                            text=True).stdout
    points = collections.defaultdict(list)
    for line in script.splitlines():
        m = re.match(r"\s*(\d+)/(\d+)\s+(\d+\.\d+):\s+(\S+):", line)
        if m and m.group(1) == m.group(2):
            points[int(m.group(1))].append((float(m.group(3)), m.group(4).startswith("sched")))
    for p in points.values():
        p.sort()
    result = {}
    for line in stall_lines:
        m = re.search(r"monotonic ([0-9.]+)-([0-9.]+)", line)
        if not m:
            continue
        start, end = float(m.group(1)), float(m.group(2))
        inside = lambda p: p[bisect.bisect_left(p, (start, False)):bisect.bisect_right(p, (end, True))]
        tid = max(points, key=lambda t: len(inside(points[t])), default=None)
        if tid is None:
            continue
        result[line] = perf_unseen.unseen(inside(points[tid]), start, end)[0]
    return result

unseen = unseen_by_stretch() if perf_data and runner.returncode == 0 else {}
for line in stall_lines:
    print(line + (f" [unseen {unseen[line]:.1f} ms]" if line in unseen else ""))
if perf_data:
    own = [l for l in unseen if "the web engine's" not in l]
    left = [l for l in own if float(l.split()[0]) - unseen[l] > 16.0]
    print(f"stretches over 16 ms besides the web engine's pieces: {len(own)}; over 16 ms with the unseen time taken out: {len(left)}")
for pid, (peak, tree, helpers, name) in sorted(roads.items()):
    print(f"road \"{name}\": app peak {peak / 1024:.0f} MB, app with {helpers} helper processes {tree / 1024:.0f} MB")
if roads:
    print(f"all roads: app peak {max(v[0] for v in roads.values()) / 1024:.0f} MB, "
          f"app with the web engine's helpers {max(v[1] for v in roads.values()) / 1024:.0f} MB")
if runner.returncode != 0:
    sys.stderr.write(err[-2000:])
    sys.exit(1)
PY
