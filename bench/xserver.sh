# Sourced by the benches that run a program in an X window: an X server of the bench's
# own (Xvfb picks a free display itself and writes its number once it listens) with a
# window manager (openbox) and, as a desktop session has, a session message bus (Qt's
# accessibility bridge connects to it as the first widget is made; without one the
# library tries to start a bus and fails, 10-15 ms a start). Needs WORK (a scratch
# folder); sets DISPLAY, DBUS_SESSION_BUS_ADDRESS and QT_QPA_PLATFORM=xcb. stop_x ends
# them; call it from the bench's exit trap.
XVFB_PID=""
WM_PID=""
BUS_PID=""

start_x() {
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (tools/install-deps.sh installs it)" >&2; exit 2; }
  command -v openbox >/dev/null || { echo "openbox is missing (tools/install-deps.sh installs it)" >&2; exit 2; }
  : > "$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$(head -n1 "$WORK/display")" QT_QPA_PLATFORM=xcb
  if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --fork --nopidfile --print-address=4 --print-pid=5 4>"$WORK/bus.address" 5>"$WORK/bus.pid"
    BUS_PID="$(head -n1 "$WORK/bus.pid")"
    export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$WORK/bus.address")"
  else
    echo "no dbus-daemon: the programs start without a session bus" >&2
  fi
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  # The window manager is up once it has named itself on the root window.
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
}

stop_x() {
  if [ -n "$BUS_PID" ]; then kill "$BUS_PID" 2>/dev/null || true; BUS_PID=""; fi
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; wait "$WM_PID" 2>/dev/null || true; WM_PID=""; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""; fi
}
