#!/usr/bin/env bash
# The run command's roads: an unknown road or screen lists the names there are and
# ends non-zero; each road of a run starts from a clean app, so a road that starts at
# the landing screen walks after one that signed in.
# Usage: app_roads_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
run() { env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory RWA_DATA_DIR="$work/data" RWA_SHOTS_DIR="$work/shots" "$@" </dev/null 2>&1; }

# unknown NEEDLE ARGS...: ends at once, non-zero, listing NEEDLE among the names.
unknown() {
  local needle="$1"; shift
  local out rc
  out=$(run timeout 60 "$app" "$@"); rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || ! grep -qE "^  $needle\$" <<<"$out"; then
    echo "FAIL: $* should end non-zero listing \"$needle\" (exit $rc): $out"; fails=1
  fi
}
unknown AuthentiController --open NoSuchScreen
unknown TabBarController --open NoSuchScreen
unknown register --road no-such-road

# The sign-in of the first road is not there for the second: it starts at the landing screen.
out=$(run timeout 900 "$app" --road login --road reset); rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: --road login --road reset ended with $rc: $out"; fails=1
fi
for road in login reset; do
  if ! compgen -G "$work/shots/$road-*.png" >/dev/null; then
    echo "FAIL: no screenshot of the road $road: $(ls "$work/shots" 2>&1)"; fails=1
  fi
done
[ "$fails" -eq 0 ] && echo "roads start clean; unknown names are listed"
exit "$fails"
