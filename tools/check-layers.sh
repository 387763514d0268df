#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, top to bottom: app, features, foundation, platform (tools/ is beside app).
# Usage: check-layers.sh [ROOT]   (default: the project's root)
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
found=0
check() { # layer, pattern of forbidden includes
  local layer="$1" pattern="$2" hits
  [ -d "$layer" ] || return 0
  hits=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "$layer")
  if [ -n "$hits" ]; then
    echo "$layer/ includes a layer above it:"
    echo "$hits"
    found=1
  fi
}
check platform 'app|tools|features|foundation|servicedouble'
check foundation 'app|tools|features|servicedouble'
check features 'app|tools|servicedouble'
if [ "$found" -ne 0 ]; then exit 1; fi
echo "layers: every include points down"
