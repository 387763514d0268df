#!/usr/bin/env bash
# In an X window the app loads no GL stack: its web pages are drawn in software, so the
# web engine's start, a date's tips page and the location page leave Mesa's driver and
# LLVM (tens of megabytes) out of the process. The "confirmed" road shows both pages in
# a window; when it is done, the process's mappings hold the web engine and no GL driver.
# The engine's start-up report is asked for (a logging rule the README names): it reads
# the shared GL context's format, and with no context at all it crashed the app.
# Usage: app_window_gl_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
command -v Xvfb >/dev/null || { echo "no Xvfb here"; exit 1; }
work=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
mkdir -m 700 "$work/runtime"
env -u QT_QPA_PLATFORM -u QT_XCB_GL_INTEGRATION -u RWA_WEBENGINE_SCENE DISPLAY=":$(head -n 1 "$work/display")" \
  XDG_RUNTIME_DIR="$work/runtime" RWA_CREDENTIALS=memory RWA_DATA_DIR="$work/data" \
  QT_LOGGING_RULES="qt.webenginecontext.info=true" \
  RWA_INSTANCE_SOCKET="$work/runtime/app.socket" "$app" --road confirmed </dev/null >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 2400); do
  grep -q "the road is done" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
if ! grep -q "the road is done" "$work/out"; then
  echo "FAIL: the road did not end in the window"; sed 's/^/  | /' "$work/out" | head -n 30; exit 1
fi
maps=$(awk '{print $6}' "/proc/$pid/maps" | sort -u)
fails=0
grep -q "libQt6WebEngineCore" <<<"$maps" || { echo "FAIL: the web engine was never loaded"; fails=1; }
grep -q "GL Type: disabled" "$work/out" || { echo "FAIL: no start-up report of the engine without GL"; fails=1; }
for lib in libLLVM swrast_dri libGLX_mesa libqxcb-glx-integration; do
  if grep -q "$lib" <<<"$maps"; then echo "FAIL: the app in a window loaded $(grep "$lib" <<<"$maps" | head -n 1)"; fails=1; fi
done
echo "peak resident memory: $(grep VmHWM "/proc/$pid/status" | awk '{print $2, $3}')"
[ "$fails" -eq 0 ] && echo "the app in a window showed its web pages without a GL stack"
exit "$fails"
