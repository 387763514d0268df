#!/usr/bin/env bash
# Every road of the run command walks to its end offscreen: each in an app of its own,
# with its own data folder, runtime folder and screenshots, four at a time. A road that
# stops (or shoots nothing) fails the test, named with the end of its output.
# Each app runs under the test runner, which runs it once more only when the road had
# walked to its end (the app printed so) and the leak checker's tracer then crashed at
# its exit (a finished road is not lost to that).
# Usage: app_every_road_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
runner="$(cd "$(dirname "$0")/../../tools" && pwd)/run-test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t roads < <("$app" --roads </dev/null 2>/dev/null | awk 'NF {print $1}')
if [ "${#roads[@]}" -eq 0 ]; then
  echo "FAIL: --roads listed no road"; exit 1
fi

walk() {
  local road="$1" dir="$work/$1"
  mkdir -p "$dir/runtime" && chmod 700 "$dir/runtime"
  env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory XDG_RUNTIME_DIR="$dir/runtime" \
    RWA_DATA_DIR="$dir/data" RWA_SHOTS_DIR="$dir/shots" RWA_TEST_PASSED_LINE="the walk reached its end" \
    timeout 600 bash "$runner" "$app" --road "$road" </dev/null >"$dir/out" 2>&1
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "FAIL: road $road ended with $rc:"; tail -n 8 "$dir/out"; return 1
  fi
  if ! compgen -G "$dir/shots/*.png" >/dev/null; then
    echo "FAIL: road $road took no screenshot"; return 1
  fi
  echo "road $road: walked"
}
export -f walk
export app work runner

printf '%s\n' "${roads[@]}" | xargs -P 4 -I{} bash -c 'walk "$@"' _ {}
rc=$?
[ "$rc" -eq 0 ] && echo "all ${#roads[@]} roads walked to their end"
exit "$rc"
