#!/usr/bin/env bash
# The web engine's warm-up as the app runs it ("staged") against the same work in one
# turn of the main loop ("inline", as it ran before), interleaved: each round runs both,
# in alternating order, each in a fresh process, under Xvfb and offscreen. Prints each
# run's line (see bench/webengine_warmup.cpp), then per platform and mode the medians of
# the longest main-thread stretch, of each piece, of the first page and of the frames
# after it, and the machine's load. RWA_WEBENGINE_SCENE=gl in the environment draws the
# pages through GL (the comparison).
#
#   bash bench/webengine_warmup.sh <rwa_webengine_warmup> [runs] ["xvfb offscreen"]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <rwa_webengine_warmup> [runs] [platforms]" >&2
  exit 2
fi
PROBE="$(realpath "$1")"
RUNS="${2:-10}"
PLATFORMS="${3:-xvfb offscreen}"
OUT="$(mktemp)"
trap 'rm -f "$OUT"; [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
export RWA_CREDENTIALS=memory
for platform in $PLATFORMS; do
  if [ "$platform" = xvfb ]; then
    DISPLAY_NUMBER=$((200 + RANDOM % 300))
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    sleep 1
    run() { DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROBE" "$1" 2>/dev/null; }
  else
    run() { QT_QPA_PLATFORM=offscreen "$PROBE" "$1" 2>/dev/null; }
  fi
  echo "$platform: load $(cut -d' ' -f1 /proc/loadavg) before"
  for i in $(seq 1 "$RUNS"); do
    if [ $((i % 2)) = 1 ]; then order="inline staged"; else order="staged inline"; fi
    for mode in $order; do
      line="$(run "$mode")" || { echo "$platform $mode run $i failed" >&2; continue; }
      echo "$platform $line" | tee -a "$OUT"
    done
  done
  echo "$platform: load $(cut -d' ' -f1 /proc/loadavg) after"
  if [ "$platform" = xvfb ]; then kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=; fi
done
python3 - "$OUT" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    head, _, rest = line.partition(" | longest ")
    words = head.split()
    platform, mode, pieces = words[0], words[1], words[2:]
    longest, over = float(rest.split()[0]), int(rest.split()[2])
    page = rest.split(" | page ")[1].split()
    frames = rest.split(" | frames ")[1].split()
    entry = runs.setdefault((platform, mode), {"longest": [], "over16": [], "first page": [], "page longest": [],
                                               "frame median": [], "frame worst": []})
    entry["longest"].append(longest)
    entry["over16"].append(over)
    entry["first page"].append(float(page[0]))
    entry["page longest"].append(float(page[2]))
    entry["frame median"].append(float(frames[0]))
    entry["frame worst"].append(float(frames[1]))
    for name, value in zip(pieces[::2], pieces[1::2]):
        key = name + (" (worker)" if value.endswith("w") else "")
        entry.setdefault(key, []).append(float(value.rstrip("w")))
for (platform, mode), entry in sorted(runs.items()):
    print(f"{platform} {mode} ({len(entry['longest'])} runs), medians in ms: " +
          ", ".join(f"{k} {statistics.median(v):.1f}" for k, v in entry.items()))
PY
