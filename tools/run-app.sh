#!/usr/bin/env bash
# Installs what is needed, builds the app, and runs it against the embedded
# service double with its sample data. Without a display it runs offscreen and
# writes a screenshot of each screen it passes to the folder it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD="${BUILD_DIR:-build-app}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRWA_BUILD_TESTS=OFF -DRWA_BUILD_BENCH=OFF
cmake --build "$BUILD" -j"$(nproc)" --target rwa_app
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  export RWA_SHOTS_DIR="${RWA_SHOTS_DIR:-$PWD/shots/run}"
  echo "No display found: running offscreen; screenshots go to $RWA_SHOTS_DIR"
fi
exec "$BUILD/rwa_app" "$@"
