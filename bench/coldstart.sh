#!/usr/bin/env bash
# Cold start, where the member sees it: the app against a bare Qt window of the same
# size showing the same launch picture, decoded the same way (bench/bare_window.cpp).
# Both start as a member's start does: a fresh data folder each round, the credential
# store the app uses by default (no RWA_CREDENTIALS), a fresh private runtime folder.
# Rounds are interleaved (each round runs every program, starting with the next one
# each round, so that no program more often runs right after itself); two rounds first
# warm the page cache and are not counted. Builds nothing: give it the binaries. Pin it
# to the quiet cores (`taskset -c 0,1 bash bench/coldstart.sh ...`): the programs, the
# X server and the probe inherit the pinning.
#
#   bash bench/coldstart.sh <rwa_app> <rwa_bare_window> [runs=30] [platforms="xvfb offscreen"] [<earlier rwa_app>]
#
# With an earlier build's rwa_app as fifth argument, each round starts it too (the three
# in turn), and it is reported against the same bare window: a change measured beside
# the build before it, in one run.
#
# xvfb: an X server (Xvfb) with a window manager (openbox). A probe client on that
#   server (bench/xframe_probe.py) watches from outside the program: the time runs from
#   the program's start to the server's stamp of the drawing that makes the program's
#   window show its launch picture (its pixels read back at each damage report and
#   checked on a grid of points against the program's own launch frame, taken settled
#   in a first start). The program is then killed; its teardown is not timed.
# offscreen: no server to watch; the program (--exit-on-first-frame) writes the
#   monotonic clock on the turn of its event loop after its first frame and quits; the
#   time runs from the start to that stamp, the teardown is not timed.
#
# Prints, per platform, each program's median, mean and spread and the ratio of the
# medians and of the means, with the one-minute load before and after; exits 1 when the
# app takes more than RWA_COLDSTART_MAX_RATIO (default 1.3) times the bare window
# (ratio of the medians) on any platform.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <rwa_app> <rwa_bare_window> [runs] [platforms]" >&2
  exit 2
fi
APP="$(realpath "$1")"
BARE="$(realpath "$2")"
RUNS="${3:-30}"
PLATFORMS="${4:-xvfb offscreen}"
EARLIER="${5:+$(realpath "$5")}"
MAX="${RWA_COLDSTART_MAX_RATIO:-1.3}"
HERE="$(cd "$(dirname "$0")" && pwd)"

WORK="$(mktemp -d)"
. "$HERE/xserver.sh"
cleanup() {
  stop_x
  rm -rf "$WORK"
}
trap cleanup EXIT
# Each start has a runtime folder of its own (the app's instance socket): a running app
# of the same user neither receives the starts nor is disturbed, and a killed start
# leaves nothing the next one meets.
unset RWA_CREDENTIALS RWA_INSTANCE_SOCKET RWA_SHOTS_DIR RWA_API_ROOT RWA_DATA_DIR

status=0
for platform in $PLATFORMS; do
  case "$platform" in
  xvfb)
    start_x
    ;;
  offscreen)
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
    ;;
  *) echo "unknown platform $platform (xvfb or offscreen)" >&2; exit 2 ;;
  esac
  PYTHONPATH="$HERE" python3 - "$APP" "$BARE" "$RUNS" "$MAX" "$platform" "$WORK" "$EARLIER" <<'PY' || status=1
import os, signal, statistics, subprocess, sys, time
app, bare, runs, limit, platform, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), sys.argv[5], sys.argv[6]
earlier = sys.argv[7]
programs = {"bare window": bare, "rwa_app": app}
if earlier:
    programs["earlier rwa_app"] = earlier
rounds = 0

def fresh_env():
    global rounds
    rounds += 1
    data = os.path.join(work, f"data-{platform}-{rounds}")
    runtime = os.path.join(work, f"runtime-{platform}-{rounds}")
    os.makedirs(data)
    os.makedirs(runtime, mode=0o700)
    return dict(os.environ, RWA_DATA_DIR=data, XDG_RUNTIME_DIR=runtime)

def end(proc):
    # The program's teardown is not timed: it is ended (with whatever it started).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()

if platform == "xvfb":
    from xframe_probe import Probe
    probe = Probe(os.environ["DISPLAY"])

    def settled(program, settle_s=0.6):
        """The program's window once drawn and left alone for a moment."""
        proc = subprocess.Popen([program], env=fresh_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            got = probe.wait(lambda w, g: True, lambda: proc.poll() is None)
            if not got:
                sys.exit(f"{program} showed no window")
            time.sleep(settle_s)
            return probe.grid(got[1])
        finally:
            end(proc)
            probe.forget_windows()

    # Each program's launch picture: its window's frame once settled (the app's at once: on
    # a quiet machine its launch advertisement can cover the launch picture within 0.25 s).
    references = {bare: settled(bare), app: settled(app, 0.0)}
    if earlier:
        references[earlier] = settled(earlier, 0.0)
    for program, reference in references.items():
        if reference is None or len(set(reference[2])) < 8:
            sys.exit(f"{program}: its settled frame shows no picture")
    for program in [app] + ([earlier] if earlier else []):
        alike = Probe.likeness(references[program], references[bare])
        print(f"[{platform}] {program}'s launch frame against the bare window's: {alike:.0%} of the points alike")
        if alike < 0.98:
            sys.exit("the app's first frame is not the bare window's launch picture: the two would not end alike")

    def run(program):
        env = fresh_env()
        err = open(os.path.join(env["RWA_DATA_DIR"], "stderr.txt"), "w+b")
        start = time.monotonic()
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        try:
            reference = references[program]
            got = probe.wait(lambda w, g: Probe.likeness(g, reference) >= 0.98, lambda: proc.poll() is None)
        finally:
            end(proc)
            probe.forget_windows()
        if not got:
            err.seek(0)
            sys.exit(f"{program}: no frame with the launch picture ({proc.returncode}): "
                     f"{err.read().decode(errors='replace')[-400:]}")
        return (got[0] - start) * 1000, got[3]
else:
    def run(program):
        start = time.monotonic_ns()
        done = subprocess.run([program, "--exit-on-first-frame"], env=fresh_env(), stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
        stamps = [l for l in done.stdout.decode(errors="replace").splitlines() if l.startswith("first frame out at ")]
        if done.returncode != 0 or not stamps:
            sys.exit(f"{program} failed ({done.returncode}): {done.stderr.decode(errors='replace')[-400:]}")
        return (int(stamps[-1].split()[-1]) - start) / 1e6, False

load_before = os.getloadavg()
for name, program in programs.items():  # warm the page cache: two runs each, not counted
    run(program); run(program)
times = {name: [] for name in programs}
polled = 0
order = list(programs)
for i in range(runs):
    # Each round starts with the next program: every program follows each of the others
    # as often (with two, the order alternates).
    for name in order[i % len(order):] + order[:i % len(order)]:
        took, by_poll = run(programs[name])
        times[name].append(took)
        polled += by_poll
load_after = os.getloadavg()
b, a = times["bare window"], times["rwa_app"]
def describe(v):
    q = statistics.quantiles(v, n=10)
    return (f"median {statistics.median(v):.1f} ms, mean {statistics.mean(v):.1f} ms, sd {statistics.stdev(v):.1f}, "
            f"min {min(v):.1f}, 10-90% {q[0]:.1f}-{q[-1]:.1f}")
def ratios(v):
    """A program's times against the bare window's: the ratio of the medians, and the
    line telling it with the ratio of the means and the round-by-round spread."""
    pairs = sorted(x / y for x, y in zip(v, b))
    median = statistics.median(v) / statistics.median(b)
    return median, (f"{median:.2f}x of the medians, {statistics.mean(v) / statistics.mean(b):.2f}x of the means; "
                    f"round by round {pairs[len(pairs) // 10]:.2f}-{pairs[-1 - len(pairs) // 10]:.2f} (10-90%)")
ratio_median, told = ratios(a)
print(f"[{platform}] {runs} interleaved rounds; load {load_before[0]:.1f} before, {load_after[0]:.1f} after"
      + (f"; {polled} ends seen by the poll, not a damage report" if platform == "xvfb" else ""))
print(f"  bare window: {describe(b)}")
print(f"  rwa_app:     {describe(a)}")
print(f"  ratio {told} (target <= {limit}x)")
if earlier:
    e = times["earlier rwa_app"]
    print(f"  earlier:     {describe(e)}")
    print(f"  earlier ratio {ratios(e)[1]}; this build / earlier: "
          f"{statistics.median(a) / statistics.median(e):.2f}x of the medians")
sys.exit(0 if ratio_median <= limit else 1)
PY
  stop_x
done
exit $status
