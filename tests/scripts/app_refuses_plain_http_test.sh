#!/usr/bin/env bash
# The app refuses, at start-up and before any request, a service, backup or image
# root that is not on this machine unless it is https, and any scheme but http(s); a
# root on this machine holds only when all three are.
# Usage: app_refuses_plain_http_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fails=0
# The app runs without a network of its own where that can be had, so that an app that
# wrongly starts cannot reach the hosts named below.
isolate=()
if unshare -n true 2>/dev/null; then isolate=(unshare -n); fi

# refused NEEDLE VAR=VALUE...: the app exits at once, non-zero, saying NEEDLE
# (an app that starts instead runs until the time-out and fails the check).
refused() {
  local needle="$1"; shift
  local out rc
  out=$(env QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory RWA_DATA_DIR="$data" \
        RWA_SHOTS_DIR= "$@" timeout 20 "${isolate[@]}" "$app" 2>&1 </dev/null)
  rc=$?
  if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ] || ! grep -qF -- "$needle" <<<"$out"; then
    echo "FAIL: $* should be refused with \"$needle\" (exit $rc): $out"; fails=1
  fi
}

refused 'The service root "http://api.example.invalid" uses plain http' RWA_API_ROOT=http://api.example.invalid
refused 'The backup root "http://backup.example.invalid:8080" uses plain http' RWA_API_ROOT=https://api.example.invalid RWA_BACKUP_ROOT=http://backup.example.invalid:8080
refused 'The backup root "http://127.0.0.1:18081" uses plain http on this machine' RWA_API_ROOT=https://api.example.invalid RWA_BACKUP_ROOT=http://127.0.0.1:18081
refused 'The image root "ftp://img.example.invalid" uses the scheme "ftp"' RWA_API_ROOT=https://api.example.invalid RWA_BACKUP_ROOT=https://b.example.invalid RWA_IMAGE_ROOT=ftp://img.example.invalid

[ "$fails" -eq 0 ] && echo "plain-http roots refused at start-up"
exit "$fails"
