#!/usr/bin/env python3
"""The main thread's processor time in given functions over a road walked under perf.

Reads the `perf script` text that bench/road_stalls_perf.sh keeps (RWA_PERF_KEEP=<file>;
the main thread sampled at 1999 Hz) and prints, for each function named, the time of
the samples whose call stack holds it: a turn of the loop that one function runs
(a reply's handler, a scheduler task) is measured whatever the stall watch's threshold.

    RWA_PERF_KEEP=/tmp/road.script bash bench/road_stalls_perf.sh build-release/rwa_app proposals RWA_WEBENGINE_WARMUP=0
    python3 bench/road_turn_cpu.py /tmp/road.script LoginViewController::handleReply NavigationController::loadPendingRootView
"""
import re
import sys

RATE_HZ = 1999  # road_stalls_perf.sh's sampling frequency


def stacks(path):
    current = None
    for line in open(path, errors="replace"):
        if not line.strip():
            if current is not None:
                yield current
            current = None
        elif current is None:
            current = [] if re.match(r"\s*[0-9]+\.[0-9]+:", line) else None
        else:
            current.append(line)
    if current is not None:
        yield current


def main():
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} <perf script text> <function> [<function> ...]")
    names = sys.argv[2:]
    counts = dict.fromkeys(names, 0)
    for stack in stacks(sys.argv[1]):
        for name in names:
            if any(name in frame for frame in stack):
                counts[name] += 1
    print("; ".join(f"{name}: {1000.0 * n / RATE_HZ:.1f} ms" for name, n in counts.items()))


if __name__ == "__main__":
    main()
