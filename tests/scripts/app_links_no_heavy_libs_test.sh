#!/usr/bin/env bash
# The app starts without the web engine, Qt Multimedia, the embedded service's HTTP
# library and OpenSSL, ZXing, QtKeychain and SQLite: none is among the libraries the loader
# maps at start (they come with their modules on first use).
# Usage: app_links_no_heavy_libs_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
libs=$(ldd "$app") || { echo "ldd failed on $app"; exit 1; }
heavy=$(grep -E 'libQt6(WebEngine|Multimedia|Quick|Qml|Positioning|WebChannel)|libcpp-httplib|libssl\.so|libcrypto\.so|libZXing|qt6keychain|libsqlite3' <<<"$libs")
if [ -n "$heavy" ]; then
  echo "the app links libraries that should load on first use (SQLite with the first database opened):"
  echo "$heavy"
  exit 1
fi
echo "ok: $(wc -l <<<"$libs") libraries at start, none of the modules' own"
