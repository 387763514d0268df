#!/usr/bin/env bash
# Cold start: the app (with its embedded service double) from start to its first
# painted frame, against a bare Qt window of the same size with one label, run
# offscreen with hyperfine. Builds nothing: give it the two binaries.
#
#   bash bench/coldstart.sh <rwa_app> <rwa_bare_window> [runs=20]
#
# Prints hyperfine's table and the ratio of the means; exits 1 when the app takes
# more than RWA_COLDSTART_MAX_RATIO (default 1.3) times the bare window.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <rwa_app> <rwa_bare_window> [runs]" >&2
  exit 2
fi
APP="$(realpath "$1")"
BARE="$(realpath "$2")"
RUNS="${3:-20}"
MAX="${RWA_COLDSTART_MAX_RATIO:-1.3}"
command -v hyperfine >/dev/null || { echo "hyperfine is missing (tools/install-deps.sh installs it)" >&2; exit 2; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# Offscreen; the app on a data folder and an instance socket of its own, so a
# running app of the same user neither receives the starts nor is disturbed.
export QT_QPA_PLATFORM=offscreen
export RWA_CREDENTIALS=memory
export RWA_DATA_DIR="$WORK/data"
export RWA_INSTANCE_SOCKET="rwa-coldstart-$$"
unset RWA_SHOTS_DIR RWA_API_ROOT
mkdir -p "$RWA_DATA_DIR"

hyperfine --shell=none --warmup 2 --runs "$RUNS" --export-json "$WORK/result.json" \
  -n "bare window" "$BARE --exit-on-first-frame" \
  -n "rwa_app" "$APP --exit-on-first-frame"

python3 - "$WORK/result.json" "$MAX" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
bare, app = results["bare window"], results["rwa_app"]
ratio = app["mean"] / bare["mean"]
print(f"bare window {bare['mean']*1000:.1f} ms ± {bare['stddev']*1000:.1f}, "
      f"rwa_app {app['mean']*1000:.1f} ms ± {app['stddev']*1000:.1f}, ratio {ratio:.2f}x (target <= {sys.argv[2]}x)")
sys.exit(0 if ratio <= float(sys.argv[2]) else 1)
PY
