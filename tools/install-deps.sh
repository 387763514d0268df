#!/usr/bin/env bash
# Installs everything the build, the app and the tests need (Debian 12).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev llvm
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools
  qtkeychain-qt6-dev qt6-multimedia-dev qt6-webengine-dev
  qt6-translations-l10n
  libsqlite3-dev libfontconfig-dev
  libcpp-httplib-dev libssl-dev zlib1g-dev
  libzxing-dev
  libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-noto-color-emoji
  python3-fonttools fonts-materialdesignicons-webfont
  libgl1-mesa-dev libxkbcommon-dev
  hyperfine mold linux-perf
  xvfb xdotool x11-apps python3 dbus-daemon
  openbox
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
