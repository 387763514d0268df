#!/usr/bin/env bash
# The layer check passes on the project and fails on a tree with one include planted
# upwards or sideways (from one feature folder into another, or from features/common/
# into a feature folder); the allow-list of sideways includes only shrinks.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/tools/check-layers.sh"
bash "$check" "$here" || { echo "FAIL: the project itself has an upward or sideways include"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failures=0
# One copy of the sources; each case's tree links its files (a case only adds files, and
# the allow-list is a copy of its own).
mkdir -p "$tmp/sources"
cp -r "$here/platform" "$here/foundation" "$here/features" "$here/app" "$tmp/sources/"
fresh_tree() {
  rm -rf "$tmp/tree"; mkdir -p "$tmp/tree/tools"
  cp -al "$tmp/sources/." "$tmp/tree/"
  cp "$here/tools/sideways-includes.allow" "$tmp/tree/tools/"
}
plant() { # file, header
  mkdir -p "$tmp/tree/$(dirname "$1")"
  printf '#include "%s"\n' "$2" >> "$tmp/tree/$1"
}
allow() { printf '%s\n' "$*" >> "$tmp/tree/tools/sideways-includes.allow"; }
expect() { # pass|fail, what, [output pattern]
  local out rc
  out=$(bash "$check" "$tmp/tree" 2>&1); rc=$?
  if [ "$1" = fail ] && [ "$rc" -eq 0 ]; then
    echo "FAIL: $2 passed the check"; failures=$((failures + 1))
  elif [ "$1" = pass ] && [ "$rc" -ne 0 ]; then
    echo "FAIL: $2 was refused:"; echo "$out"; failures=$((failures + 1))
  elif [ -n "${3:-}" ] && ! grep -q -- "$3" <<< "$out"; then
    echo "FAIL: $2: the check did not say \"$3\":"; echo "$out"; failures=$((failures + 1))
  fi
}
# Upwards.
for p in "platform/core/X.cpp:foundation/api/CKHttpCommunicate.h" \
         "foundation/ui/X.cpp:app/AppDelegate.h" \
         "foundation/ui/X.cpp:features/common/MemberCard.h" \
         "features/dating/X.h:app/TabBarController.h" \
         "features/common/X.h:app/TabBarController.h" \
         "features/account/X.cpp:servicedouble/ServiceDouble.h"; do
  fresh_tree; plant "${p%%:*}" "${p##*:}"
  expect fail "${p%%:*} including ${p##*:}" "includes a layer above it"
done
# Sideways: a feature folder into another, and features/common into a feature folder.
fresh_tree; plant features/browse/X.cpp features/dating/DatingController.h
expect fail "features/browse/X.cpp including features/dating/DatingController.h" "features/browse/X.cpp features/dating/DatingController.h"
fresh_tree; plant features/common/X.cpp features/browse/LookFilesViewController.h
expect fail "features/common/X.cpp including features/browse/LookFilesViewController.h" "features/common/ includes a feature folder"
# A sideways include on the allow-list passes; an entry whose include is gone fails.
fresh_tree; plant features/browse/X.cpp features/dating/DatingController.h
allow features/browse/X.cpp features/dating/DatingController.h
expect pass "an allowed sideways include"
fresh_tree; allow features/browse/X.cpp features/dating/DatingController.h
expect fail "an allow-list entry whose include is gone" "strike them off"
# Two folders including each other fail even when both includes are allowed.
fresh_tree
plant features/browse/X.cpp features/dating/DatingController.h
plant features/dating/Y.cpp features/browse/LookFilesViewController.h
allow features/browse/X.cpp features/dating/DatingController.h
allow features/dating/Y.cpp features/browse/LookFilesViewController.h
expect fail "browse and dating including each other" "browse <-> dating"
# Includes downwards, within a folder and into features/common stay allowed.
fresh_tree
plant features/account/Down.cpp platform/core/Scheduler.h
plant features/account/Own.cpp features/account/LoginViewController.h
plant features/dating/Common.cpp features/common/MemberCard.h
plant features/common/Own.cpp features/common/PhotoPager.h
expect pass "includes downwards, within a folder and into features/common"
[ "$failures" -eq 0 ] && echo "layer check: all cases passed"
exit "$failures"
