#!/usr/bin/env bash
# The app loads its modules only from beside its executable: a copy of the app in a
# folder of its own finds no module in the build folder, and a module in a folder that
# other users may write to is refused with the reason. (An app whose own folder others
# may write to does not start at all: app_refuses_untrusted_folder_test.sh.)
# Usage: app_loads_modules_beside_itself_test.sh PATH_TO_RWA_APP
set -uo pipefail
app="$1"
build=$(dirname "$app")
# A folder on the build's file system (the app is linked there, not copied).
dir=$(mktemp -d -p "$build" app-alone.XXXXXX)
modules=$(mktemp -d -p "$build" app-modules.XXXXXX)
trap 'chmod 700 "$dir" "$modules"; rm -rf "$dir" "$modules"' EXIT
ln "$app" "$dir/rwa_app" 2>/dev/null || cp "$app" "$dir/rwa_app"
fails=0

# run [module folder]: the app walks to a screen offscreen, which needs the embedded
# service's module (looked for beside the app, or in the folder named).
run() {
  env -u RWA_MODULE_DIR -u RWA_API_ROOT ${1:+RWA_MODULE_DIR="$1"} QT_QPA_PLATFORM=offscreen RWA_CREDENTIALS=memory \
      RWA_SHOTS_DIR="$dir/shots" ASAN_OPTIONS=detect_leaks=0 \
      timeout 120 "$dir/rwa_app" --open LoginViewController 2>&1 </dev/null
}

out=$(run)
if ! grep -qF "module librwa_service.so not found in $dir" <<<"$out" || grep -qF "local service at" <<<"$out"; then
  echo "FAIL: the app alone in $dir should find no service module: $out"; fails=1
fi

ln "$build/librwa_service.so" "$modules/librwa_service.so" 2>/dev/null || cp "$build/librwa_service.so" "$modules/"
chmod 775 "$modules"
out=$(run "$modules")
if ! grep -qF "module $modules/librwa_service.so refused: the folder $modules is writable by other users" <<<"$out" \
   || grep -qF "local service at" <<<"$out"; then
  echo "FAIL: a module in a folder others may write to should be refused: $out"; fails=1
fi

[ "$fails" -eq 0 ] && echo "modules load only from beside the app, and only from a folder no other user may change"
exit "$fails"
