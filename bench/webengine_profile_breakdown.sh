#!/usr/bin/env bash
# Where the web engine's profile (the one main-thread piece of its warm-up) spends its
# time. Runs the warm-up probe (bench/webengine_warmup.cpp, "staged") under perf, offscreen,
# and prints per run, then as medians (ms):
#   profile    the piece as the probe times it
#   wait       the main thread's longest sleep in the piece: waiting for Chromium's helper
#              process (the zygote) to report ready
#   asleep     all its sleeps in the piece; preempted: runnable, waiting for a processor
#   main-cpu   its processor time in the piece (faults: of which in page faults)
#   other      what none of these covers (the samples' granularity: a few ms either way)
#   zygote     the last zygote started (the one waited for): exec to ready, its processor
#              time, and how much of it the dynamic loader takes (mapping and relocating the
#              engine's libraries, without their static set-up)
#   zygotes    zygote processes started in the piece
# Needs perf (linux-perf) and the rights to record scheduler events (root, or
# kernel.perf_event_paranoid <= 1). Samples every 0.5 ms of processor time.
#
#   bash bench/webengine_profile_breakdown.sh <rwa_webengine_warmup> [runs] [command prefix...]
# The prefix runs the probe as another user, e.g. with the engine's sandbox on when the
# script runs as root (the probe turns the sandbox off only for root, and only when
# QTWEBENGINE_CHROMIUM_FLAGS is unset):
# (HOME a folder that user may write):
#   env -u QTWEBENGINE_CHROMIUM_FLAGS HOME=/tmp/nobody bash bench/webengine_profile_breakdown.sh \
#     build-release/rwa_webengine_warmup 6 setpriv --reuid=nobody --regid=nogroup --clear-groups
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <rwa_webengine_warmup> [runs] [command prefix...]" >&2
  exit 2
fi
PROBE="$(realpath "$1")"
RUNS="${2:-6}"
PREFIX=("${@:3}")
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export RWA_CREDENTIALS=memory QT_QPA_PLATFORM=offscreen
echo "load $(cut -d' ' -f1 /proc/loadavg) before; flags: ${QTWEBENGINE_CHROMIUM_FLAGS:-as the probe sets them}"
for i in $(seq 1 "$RUNS"); do
  RWA_WARMUP_MARKS=1 perf record -q -g -k CLOCK_MONOTONIC --mmap-pages=1024 -o "$WORK/perf.data" \
    -e task-clock/period=500000/ -e sched:sched_switch -e sched:sched_process_exec -- "${PREFIX[@]}" "$PROBE" staged \
    2> "$WORK/marks" > "$WORK/line"
  perf script -i "$WORK/perf.data" -F comm,pid,tid,time,event,trace,ip,sym,dso 2>/dev/null > "$WORK/script"
  python3 - "$WORK/script" "$WORK/line" "$WORK/marks" <<'PY' | tee -a "$WORK/runs"
import re, sys
events = []  # (time, pid, tid, event, trace, frames)
for block in open(sys.argv[1], errors="replace").read().split("\n\n"):
    lines = [l for l in block.split("\n") if l.strip()]
    if not lines: continue
    m = re.match(r"\s*.+?\s+(\d+)/(\d+)\s+([\d.]+):\s+(\S+):\s(.*)", lines[0])
    if not m: continue
    frames = []
    for l in lines[1:]:
        f = re.match(r"\s*[0-9a-f]+ (.*) \((.*)\)$", l)
        if f: frames.append((f.group(1), f.group(2)))
    events.append((float(m.group(3)), int(m.group(1)), int(m.group(2)), m.group(4), m.group(5), frames))
main = next(e[1] for e in events if e[3] == "sched:sched_process_exec")
ticks = [e for e in events if e[3].startswith("task-clock")]
piece = re.search(r"profile ([\d.]+)", open(sys.argv[2]).read())
marks = [l.split() for l in open(sys.argv[3]) if l.startswith("mark profile ")]
if not marks or not piece:
    print("no profile in this run"); sys.exit(0)
start, end = float(marks[0][2]), float(marks[0][3])
# The main thread off the processor: asleep (waiting) or runnable (preempted).
sleeps, preempted, out = [], 0.0, None
def back(at):
    global out, preempted
    if start <= out[0] <= end:
        if out[1].startswith("R"): preempted += at - out[0]
        else: sleeps.append((at - out[0], out[0], at))
    out = None
for e in events:
    if e[3].startswith("task-clock"):
        # A sample of the main thread means it runs again (some switch records go missing).
        if e[2] == main and out: back(e[0])
        continue
    if e[3] != "sched:sched_switch": continue
    prev = re.search(r"prev_pid=(\d+) .*prev_state=(\S+)", e[4])
    nxt = re.search(r"next_pid=(\d+)", e[4])
    if prev and int(prev.group(1)) == main: out = (e[0], prev.group(2))
    if nxt and int(nxt.group(1)) == main and out: back(e[0])
wait, wait_from, wait_to = max(sleeps) if sleeps else (0.0, start, start)
ms = lambda s: s * 1e3
main_ticks = [e for e in ticks if e[2] == main and start <= e[0] <= end]
faults = sum(1 for e in main_ticks if any(f[0] in ("handle_mm_fault", "exc_page_fault") for f in e[5]))
cpu = len(main_ticks) * 0.5
asleep = ms(sum(s[0] for s in sleeps))
# The zygotes started in the piece; the main thread waits for the last one's report.
zygotes = [(e[0], e[1]) for e in events
           if e[3] == "sched:sched_process_exec" and "QtWebEngineProcess" in e[4] and start <= e[0] <= end]
zyg = "- cpu - loader -"
if zygotes:
    t, pid = zygotes[-1]
    ready = wait_to if wait > 0.05 else end
    z = [e for e in ticks if e[1] == pid and e[0] <= ready]
    # The dynamic loader's own work: mapping and relocating, not the libraries' static set-up it calls.
    loader = sum(1 for e in z if any("ld-linux" in f[1] for f in e[5]) and
                 not any(f[0] in ("_dl_init", "call_init") for f in e[5]))
    zyg = "%.1f cpu %.1f loader %.1f" % (ms(ready - t), len(z) * 0.5, loader * 0.5)
print("profile %s wait %.1f asleep %.1f preempted %.1f main-cpu %.1f faults %.1f other %.1f zygote %s zygotes %d" % (
    piece.group(1), ms(wait), asleep, ms(preempted), cpu, faults * 0.5,
    ms(end - start) - asleep - ms(preempted) - cpu, zyg, len(zygotes)))
PY
done
echo "load $(cut -d' ' -f1 /proc/loadavg) after"
python3 - "$WORK/runs" <<'PY'
import statistics, sys
cols = {}
for line in open(sys.argv[1]):
    words = line.split()
    if not words or words[0] != "profile": continue
    pairs = [("profile", 1), ("wait", 3), ("asleep", 5), ("preempted", 7), ("main-cpu", 9), ("faults", 11),
             ("other", 13), ("zygote ready", 15), ("zygote cpu", 17), ("zygote loader", 19), ("zygotes", 21)]
    for name, at in pairs:
        try: cols.setdefault(name, []).append(float(words[at]))
        except (IndexError, ValueError): pass
print("medians (%d runs): " % len(cols.get("profile", [])) +
      ", ".join("%s %.1f" % (k, statistics.median(v)) for k, v in cols.items()))
PY
