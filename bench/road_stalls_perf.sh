#!/usr/bin/env bash
# Where the main thread spends a road's long stretches: walks one road offscreen with the
# stall watch on (RWA_STALL_REPORT, app/roads/RoadStalls.h) under `perf record` (the main
# thread only, call stacks unwound from DWARF, stamped with the monotonic clock the stall
# watch prints), then lists for each stretch over 16 ms the functions its samples were in:
# the innermost ones and the callers that hold most of it. With RWA_PERF_OFFCPU=1 it also
# records each time the main thread leaves the processor, and lists for each stretch the
# time it spent off it: preempted (runnable, another thread or process had the core) or
# waiting (asleep: on the X server's reply, a lock, a worker), by the call it left from,
# and the time it was neither sampled nor switched out (on a virtual machine that reports
# no stolen time: the host holding the processor).
#
#   bash bench/road_stalls_perf.sh <rwa_app> <road> [more environment, e.g. RWA_WEBENGINE_WARMUP=0]
#   (in an X window: add QT_QPA_PLATFORM=xcb DISPLAY=:N)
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
EVENTS=(-F 1999)
[ -n "${RWA_PERF_OFFCPU:-}" ] && EVENTS=(-e cpu-clock -F 999 -e sched:sched_switch)
env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory RWA_STALL_REPORT=1 RWA_SHOTS_DIR="$WORK/shots" \
    RWA_INSTANCE_SOCKET="rwa-stalls-$$" "$@" \
    perf record -q -k CLOCK_MONOTONIC "${EVENTS[@]}" --no-inherit --call-graph dwarf,16384 -o "$WORK/perf.data" \
    -- "$APP" --road "$ROAD" > /dev/null 2> "$WORK/stderr" || { cat "$WORK/stderr" >&2; exit 1; }
perf script -i "$WORK/perf.data" -F time,event,trace,ip,sym,dso 2> /dev/null > "$WORK/script"
PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" python3 - "$WORK/stderr" "$WORK/script" <<'PY'
import collections, re, sys
import perf_unseen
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
        m = re.match(r"\s*([0-9]+\.[0-9]+):\s*(\S*?):?\s(.*)", line + " ")
        if m:
            state = re.search(r"prev_state=(\S+)", m.group(3))
            switch = m.group(2).startswith("sched")
            current = (float(m.group(1)), [], switch, state.group(1) if state else "")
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
switches = sorted((s for s in samples if s[2]), key=lambda s: s[0])
ticks = sorted(s[0] for s in samples if not s[2])
samples = [(s[0], s[1]) for s in samples if not s[2]]
waits_on = re.compile(r"xcb_wait_for_reply|QXcbConnection::sync|QCursor::pos|QThreadPool::start|pthread_cond|futex|poll|msleep|rwa::")

def off_processor(start, end):
    # Each switch-out lasts until the thread's next processor sample.
    import bisect
    by_state, by_call = collections.Counter(), collections.Counter()
    for t, stack, _, state in switches:
        if not start <= t <= end:
            continue
        if any("msleep" in f for f in stack) and any("roadwaits" in f for f in stack):
            continue  # the road's own pause, left out of the stretch too
        i = bisect.bisect_right(ticks, t)
        back = min(ticks[i] if i < len(ticks) else end, end)
        ms = (back - t) * 1000
        kind = "preempted" if state.startswith("R") else "waiting"
        by_state[kind] += ms
        calls = [f for f in stack if waits_on.search(f) and "roadwaits" not in f and "kernel.kallsyms" not in f][:3]
        by_call[(kind, " < ".join(calls) or "?")] += ms
    return by_state, by_call

def unseen_in(start, end):
    points = sorted([(t, False) for t in ticks if start <= t <= end] + [(s[0], True) for s in switches if start <= s[0] <= end])
    return perf_unseen.unseen(points, start, end)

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
    if switches:
        by_state, by_call = off_processor(start, end)
        print("  off the processor: " + ", ".join(f"{k} {v:.1f} ms" for k, v in by_state.items()))
        lost, longest = unseen_in(start, end)
        if lost >= 1.0:
            print(f"  unseen (no sample, no switch; on a virtual machine mostly the host holding the processor): {lost:.1f} ms, longest gap {longest:.1f} ms")
        for (kind, call), ms in by_call.most_common(5):
            if ms >= 1.0:
                print(f"    {ms:5.1f} ms {kind}: {call[:240]}")
    own = [(s, n) for s, n in held.most_common() if "rwa::" in s and not road_frame.search(s)]
    if own:
        print("  in the app's code: " + "; ".join(f"{100 * n / len(inside):.0f}% {s}" for s, n in own[:12]))
PY
