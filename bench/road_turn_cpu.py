#!/usr/bin/env python3
"""The main thread's processor time in given functions over a road walked under perf.

Reads the `perf script` text that bench/road_stalls_perf.sh keeps (RWA_PERF_KEEP=<file>;
the main thread sampled at 1999 Hz) and prints, for each function named, the time of
the samples whose call stack holds it: a turn of the loop that one function runs
(a reply's handler, a scheduler task) is measured whatever the stall watch's threshold.

    RWA_PERF_KEEP=/tmp/road.script bash bench/road_stalls_perf.sh build-release/rwa_app proposals RWA_WEBENGINE_WARMUP=0
    python3 bench/road_turn_cpu.py /tmp/road.script LoginViewController::handleReply NavigationController::loadPendingRootView

With `--after <function>[,<function>...] <ms>` first, only the samples within that many
milliseconds of the first sample that holds one of those functions count (e.g. the paints
of a pop-up's entrance: `--after DeterDetailViewController::cutView,LittleTipView,PopupCardPresentation
350 QWidgetRepaintManager::paintAndFlush`).
"""
import re
import sys

RATE_HZ = 1999  # road_stalls_perf.sh's sampling frequency


def stacks(path):
    """Each sample's stack, as (time in seconds, frames)."""
    current, at = None, 0.0
    for line in open(path, errors="replace"):
        if not line.strip():
            if current is not None:
                yield at, current
            current = None
        elif current is None:
            m = re.match(r"\s*([0-9]+\.[0-9]+):", line)
            current, at = ([], float(m.group(1))) if m else (None, 0.0)
        else:
            current.append(line)
    if current is not None:
        yield at, current


def main():
    args = sys.argv[1:]
    anchor, window_s = None, 0.0
    if len(args) >= 4 and args[1] == "--after":
        anchor, window_s = args[2], float(args[3]) / 1000.0
        args = args[:1] + args[4:]
    if len(args) < 2:
        sys.exit(f"usage: {sys.argv[0]} <perf script text> [--after <function> <ms>] <function> [<function> ...]")
    names = args[1:]
    counts = dict.fromkeys(names, 0)
    samples = list(stacks(args[0]))
    start = None
    if anchor:
        anchors = anchor.split(",")
        start = next((at for at, stack in samples if any(a in frame for frame in stack for a in anchors)), None)
        if start is None:
            sys.exit(f"no sample holds {anchor}")
    for at, stack in samples:
        if start is not None and not start <= at <= start + window_s:
            continue
        for name in names:
            if any(name in frame for frame in stack):
                counts[name] += 1
    print("; ".join(f"{name}: {1000.0 * n / RATE_HZ:.1f} ms" for name, n in counts.items()))


if __name__ == "__main__":
    main()
