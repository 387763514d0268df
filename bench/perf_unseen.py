"""The time a thread was neither sampled nor switched out within a stretch, from
`perf record -e cpu-clock -F 999 -e sched:sched_switch`: on a virtual machine, mostly the
host holding the processor (the guest's clock runs on, its sampling timer does not).

The thread is on the processor at each of its samples and just before each switch out.
A gap from such a point to the next, less one sampling period, is unseen, except after a
switch out (off the processor until it runs again). Used by road_stalls_perf.sh and
roads.sh (RWA_ROADS_UNSEEN=1).
"""

SAMPLE_PERIOD_MS = 1.0


def unseen(points, start, end):
    """`points`: the thread's (seconds, is a switch out) within [start, end], sorted.
    Returns the unseen milliseconds and the longest such gap."""
    seq = [(start, False)] + list(points) + [(end, False)]
    total = longest = 0.0
    for (a, out), (b, _) in zip(seq, seq[1:]):
        gap = (b - a) * 1000
        if not out and gap > 2 * SAMPLE_PERIOD_MS:
            total += gap - SAMPLE_PERIOD_MS
            longest = max(longest, gap)
    return total, longest
