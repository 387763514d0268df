#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or of a feature
# folder beside its own.
# Layers, top to bottom: app, features, features/common, foundation, platform (tools/ is
# beside app). A feature folder may include features/common/ but no other feature folder;
# features/common/ includes no feature folder. The few sideways includes still waiting to
# be taken out are listed in tools/sideways-includes.allow ("<file> <header>" a line);
# that list only shrinks: an entry whose include is gone fails the check too, so it is
# struck off with the include. Two feature folders that include each other always fail.
# Usage: check-layers.sh [ROOT]   (default: the project's root)
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
found=0
includes() { # folder, pattern of included paths: "file:line:#include ..." lines
  [ -d "$1" ] || return 0
  grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)/" "$1"
}
check() { # layer, pattern of forbidden includes
  local layer="$1" pattern="$2" hits
  hits=$(includes "$layer" "$pattern")
  if [ -n "$hits" ]; then
    echo "$layer/ includes a layer above it:"
    echo "$hits"
    found=1
  fi
}
check platform 'app|tools|features|foundation|servicedouble'
check foundation 'app|tools|features|servicedouble'
check features 'app|tools|servicedouble'
# features/common sits below the feature folders.
hits=$(includes features/common 'features/[^/"<>]+' | grep -vE '[<"]features/common/')
if [ -n "$hits" ]; then
  echo "features/common/ includes a feature folder:"
  echo "$hits"
  found=1
fi
# Sideways: "<file> <header>" for every include of another feature folder.
sideways=$(for dir in features/*/; do
  folder=$(basename "$dir")
  [ "$folder" = common ] && continue
  includes "features/$folder" 'features/[^/"<>]+' | sed -E 's/^([^:]+):[0-9]+:[^"<]*["<]([^">]+)[">].*/\1 \2/' |
    awk -v own="features/$folder/" 'index($2, own) != 1 && index($2, "features/common/") != 1'
done | sort -u)
allow_file=tools/sideways-includes.allow
allowed=$( [ -f "$allow_file" ] && grep -vE '^[[:space:]]*(#|$)' "$allow_file" | sed -E 's/[[:space:]]+/ /g; s/ $//' | sort -u)
new=$(comm -23 <(printf '%s\n' "$sideways" | sed '/^$/d') <(printf '%s\n' "$allowed" | sed '/^$/d'))
if [ -n "$new" ]; then
  echo "includes of another feature folder (open its screens through ScreenRegistry, move shared pieces to features/common/):"
  echo "$new"
  found=1
fi
stale=$(comm -13 <(printf '%s\n' "$sideways" | sed '/^$/d') <(printf '%s\n' "$allowed" | sed '/^$/d'))
if [ -n "$stale" ]; then
  echo "$allow_file lists includes that are gone (strike them off):"
  echo "$stale"
  found=1
fi
# Folder pairs that include each other, allowed or not.
pairs=$(printf '%s\n' "$sideways" | sed '/^$/d' | awk '{ split($1, a, "/"); split($2, b, "/"); print a[2], b[2] }' | sort -u)
cycles=$(printf '%s\n' "$pairs" | awk 'NF == 2 { seen[$1 " " $2] = 1 } END { for (p in seen) { split(p, x, " "); if ((x[2] " " x[1]) in seen && x[1] < x[2]) print x[1] " <-> " x[2] } }')
if [ -n "$cycles" ]; then
  echo "feature folders that include each other:"
  echo "$cycles"
  found=1
fi
if [ "$found" -ne 0 ]; then exit 1; fi
echo "layers: every include points down"
