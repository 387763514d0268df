#!/usr/bin/env bash
# The terminal stays quiet in normal use: a road offscreen (no desktop session, so no
# XDG_RUNTIME_DIR) and the app in a window (Xvfb) print none of the libraries' routine
# lines about the runtime folder and the web engine's GL set-up. The same runs with the
# logging rule that shows the engine's lines print them: the engine did start, and the
# lines are only kept off the terminal. At the end no web page outlives the engine.
# Usage: app_quiet_terminal_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fails=0
show_rule="rwa.webengine.gl.warning=true"
runtime_line="XDG_RUNTIME_DIR not set"
backend_line="No suitable graphics backend found"
plugin_line="Qt WebEngine seems to be initialized from a plugin"
attribute_line="Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created."
# The engine's complaint when a page outlives its profile at the app's end.
teardown_line="Release of profile requested but WebEnginePage still not deleted"

# check NAME OUT WANT... : OUT holds each "+line" and none of the "-line".
check() {
  local name="$1" out="$2"; shift 2
  local want
  for want in "$@"; do
    case "$want" in
      +*) grep -qF -- "${want#+}" "$out" || { echo "FAIL: $name: no \"${want#+}\""; fails=1; } ;;
      -*) if grep -qF -- "${want#-}" "$out"; then echo "FAIL: $name printed \"${want#-}\""; fails=1; fi ;;
    esac
  done
  [ "$fails" -eq 0 ] || sed 's/^/  | /' "$out" | grep -v '^  |   /' | head -n 20
}

# Offscreen, with no runtime folder from a session: the registration road, which waits
# for the member agreement's page, so the engine has surely started whatever the
# machine's load (on the login road it starts only if the member stays idle long enough).
offscreen() { # NAME RULES
  env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory QT_LOGGING_RULES="$2" \
    RWA_DATA_DIR="$work/$1-data" RWA_SHOTS_DIR="$work/$1-shots" \
    timeout 300 "$app" --road register </dev/null >"$work/$1.out" 2>&1
}
offscreen quiet ""
check "the road offscreen" "$work/quiet.out" "+the walk reached its end" "-$runtime_line" "-$backend_line" \
  "-$plugin_line" "-$attribute_line" "-QStandardPaths" "-$teardown_line"
offscreen shown "$show_rule"
check "the road offscreen with the engine's lines shown" "$work/shown.out" "+the walk reached its end" \
  "+$backend_line" "-$runtime_line"

# In a window: the same road on a display of its own, until it is done.
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -n 1 "$work/display")"
  mkdir -m 700 "$work/runtime"
  windowed() { # NAME RULES
    env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime" RWA_CREDENTIALS=memory \
      QT_LOGGING_RULES="$2" RWA_DATA_DIR="$work/$1-data" RWA_INSTANCE_SOCKET="$work/runtime/$1.socket" \
      "$app" --road login </dev/null >"$work/$1.out" 2>&1 &
    local pid=$!
    for _ in $(seq 1200); do
      grep -q "the road is done" "$work/$1.out" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  }
  windowed window ""
  check "the road in a window" "$work/window.out" "+the road is done" "-$plugin_line" "-$attribute_line" \
    "-$backend_line" "-$runtime_line"
  windowed window-shown "$show_rule"
  # (Its pages drawn in software, the engine asks for no shared GL context in a window.)
  check "the road in a window with the engine's lines shown" "$work/window-shown.out" "+the road is done" \
    "+$plugin_line" "-$attribute_line" "+$backend_line"
else
  echo "no Xvfb here: the window's half is left out"
fi
[ "$fails" -eq 0 ] && echo "the terminal stayed quiet"
exit "$fails"
