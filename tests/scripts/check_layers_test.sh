#!/usr/bin/env bash
# The layer check passes on the project and fails on a tree with one include planted upwards.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/tools/check-layers.sh"
bash "$check" "$here" || { echo "FAIL: the project itself has an upward include"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failures=0
for plant in "platform/core/X.cpp:foundation/api/CKHttpCommunicate.h" \
             "foundation/ui/X.cpp:app/AppDelegate.h" \
             "features/dating/X.h:app/TabBarController.h" \
             "features/account/X.cpp:servicedouble/ServiceDouble.h"; do
  file="${plant%%:*}"; header="${plant##*:}"
  rm -rf "$tmp/tree"; mkdir -p "$tmp/tree"
  cp -r "$here/platform" "$here/foundation" "$here/features" "$here/app" "$tmp/tree/"
  mkdir -p "$tmp/tree/$(dirname "$file")"
  printf '#include "%s"\n' "$header" > "$tmp/tree/$file"
  if bash "$check" "$tmp/tree" > /dev/null; then
    echo "FAIL: $file including $header passed the check"; failures=$((failures + 1))
  fi
done
# An include downwards stays allowed.
rm -rf "$tmp/tree"; mkdir -p "$tmp/tree"
cp -r "$here/platform" "$here/foundation" "$here/features" "$here/app" "$tmp/tree/"
printf '#include "platform/core/Scheduler.h"\n' > "$tmp/tree/features/account/Down.cpp"
bash "$check" "$tmp/tree" > /dev/null || { echo "FAIL: a downward include was refused"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "layer check: all cases passed"
exit "$failures"
