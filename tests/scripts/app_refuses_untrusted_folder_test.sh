#!/usr/bin/env bash
# A copy of the app in a folder other users may write to does not start, and says why:
# Qt would otherwise load its plugins from beside the executable. Another user's image
# plugin planted there (one that writes a marker file when loaded) never runs.
# Usage: app_refuses_untrusted_folder_test.sh PATH_TO_RWA_APP PATH_TO_MARKER_PLUGIN
set -uo pipefail
app="$1"
plugin="$2"
build=$(dirname "$app")
dir=$(mktemp -d -p "$build" app-untrusted.XXXXXX)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
ln "$app" "$dir/rwa_app" 2>/dev/null || cp "$app" "$dir/rwa_app"
ln "$build/librwa_service.so" "$dir/librwa_service.so" 2>/dev/null || cp "$build/librwa_service.so" "$dir/"
mkdir -p "$dir/imageformats"
cp "$plugin" "$dir/imageformats/libqrwamarker.so"
marker="$dir/marker"
fails=0

# run: the app walks to a screen offscreen (it draws pictures on the way).
run() {
  env -u RWA_MODULE_DIR -u RWA_API_ROOT -u QT_PLUGIN_PATH QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory \
      RWA_SHOTS_DIR="$dir/shots" RWA_TEST_PLUGIN_MARKER="$marker" ASAN_OPTIONS=detect_leaks=0 \
      timeout 120 "$dir/rwa_app" --open LoginViewController 2>&1 </dev/null
}

for mode in 775 757; do
  chmod "$mode" "$dir"
  rm -f "$marker"
  out=$(run); rc=$?
  if [ -e "$marker" ]; then
    echo "FAIL ($mode): the plugin planted beside the app ran in it: $out"; fails=1
  fi
  if [ "$rc" -eq 0 ] || ! grep -qF "cannot start: the folder $dir is writable by other users" <<<"$out"; then
    echo "FAIL ($mode): the app in a folder others may write to should say why and not start (rc $rc): $out"; fails=1
  fi
  if grep -qF "screenshots go to" <<<"$out"; then
    echo "FAIL ($mode): the app started: $out"; fails=1
  fi
done

# The same copy in a folder only its owner may change starts (the check refuses no
# more than it must); the plugin beside it is then the owner's own.
chmod 700 "$dir"
rm -f "$marker"
out=$(run); rc=$?
if [ "$rc" -ne 0 ] || ! grep -qF "screenshots go to" <<<"$out"; then
  echo "FAIL: the app in a folder of its owner's should start (rc $rc): $out"; fails=1
fi

[ "$fails" -eq 0 ] && echo "the app does not start from a folder other users may write to, and runs no plugin planted there"
exit "$fails"
