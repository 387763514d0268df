#!/usr/bin/env bash
# Where the main thread spends a road's long stretches: walks one road offscreen with the
# stall watch on (RWA_STALL_REPORT, app/roads/RoadStalls.h) under `perf record` (the main
# thread only, call stacks unwound from DWARF, stamped with the monotonic clock the stall
# watch prints), then lists for each stretch over 16 ms the functions its samples were in:
# the innermost ones and the callers that hold most of it.
#
#   bash bench/road_stalls_perf.sh <rwa_app> <road> [more environment, e.g. RWA_WEBENGINE_WARMUP=0]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <rwa_app> <road> [NAME=value ...]" >&2
  exit 2
fi
APP="$(realpath "$1")"
ROAD="$2"
shift 2
WORK="$(mktemp -d)"
trap '[ -n "${RWA_PERF_KEEP:-}" ] && cp "$WORK/script" "$RWA_PERF_KEEP"; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/shots"
env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory RWA_STALL_REPORT=1 RWA_SHOTS_DIR="$WORK/shots" \
    RWA_INSTANCE_SOCKET="rwa-stalls-$$" "$@" \
    perf record -q -k CLOCK_MONOTONIC -F 1999 --no-inherit --call-graph dwarf,16384 -o "$WORK/perf.data" \
    -- "$APP" --road "$ROAD" > /dev/null 2> "$WORK/stderr" || { cat "$WORK/stderr" >&2; exit 1; }
perf script -i "$WORK/perf.data" -F time,ip,sym,dso 2> /dev/null > "$WORK/script"
python3 - "$WORK/stderr" "$WORK/script" <<'PY'
import collections, re, sys
report, script = open(sys.argv[1]).read().splitlines(), sys.argv[2]
stretches = []
for line in report:
    m = re.search(r"monotonic ([0-9.]+)-([0-9.]+)", line)
    if line.startswith("stalls on road") or m:
        print(line)
    if m:
        stretches.append((float(m.group(1)), float(m.group(2)), line))
samples, current = [], None
for line in open(script, errors="replace"):
    line = line.rstrip("\n")
    if not line.strip():
        if current: samples.append(current)
        current = None
        continue
    if current is None:
        m = re.match(r"\s*([0-9]+\.[0-9]+):", line)
        current = (float(m.group(1)), []) if m else None
        continue
    parts = line.strip().split(None, 1)
    if len(parts) == 2:
        sym = re.sub(r"\+0x[0-9a-f]+", "", parts[1])
        sym = re.sub(r"\s*\((/[^)]*/)?([^/)]*)\)$", r" [\2]", sym)
        current[1].append(sym)
if current: samples.append(current)
boring = re.compile(r"^(main|__libc_start|_start|QCoreApplication::exec|QEventLoop::|QApplication::notify|"
                    r"QCoreApplication::notify|QApplicationPrivate::notify|QCoreApplicationPrivate::send|"
                    r"QObject::event|QTimerInfoList|QEventDispatcher|g_main|QtPrivate::QSlotObjectBase|"
                    r"QCoreApplication::processEvents|QGuiApplicationPrivate::processWindowSystemEvent|"
                    r"QWindowSystemInterface|postEventSourceDispatch|timerSourceDispatch|\[unknown\])")
road_frame = re.compile(r"DemoRoad|walkRoads|Road[s]?\(\)|RoadSteps|rwa::(tapRow|signInByPhone|openMineTab|back)\b|Scheduler::runEntry|CKHttpCommunicate::finish")
for start, end, line in stretches:
    inside = [stack for t, stack in samples if start <= t <= end]
    print(f"\n{line.strip()}: {len(inside)} samples of the main thread")
    if not inside:
        continue
    leaves = collections.Counter(stack[0] for stack in inside if stack)
    held = collections.Counter()
    for stack in inside:
        for sym in dict.fromkeys(s for s in stack if not boring.match(s)):
            held[sym] += 1
    print("  innermost: " + "; ".join(f"{n} {s}" for s, n in leaves.most_common(5)))
    for sym, n in held.most_common(14):
        print(f"  {100 * n / len(inside):5.0f}%  {sym}")
    own = [(s, n) for s, n in held.most_common() if "rwa::" in s and not road_frame.search(s)]
    if own:
        print("  in the app's code: " + "; ".join(f"{100 * n / len(inside):.0f}% {s}" for s, n in own[:12]))
PY
