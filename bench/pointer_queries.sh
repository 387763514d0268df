#!/usr/bin/env bash
# How often the app asks the X server where the pointer is, road by road, and how long
# the answers took: the default roads walked in X (bench/roads.sh xvfb) with a counter
# preloaded into the app (bench/pointer_queries.c, built here with the C compiler).
#
#   bash bench/pointer_queries.sh <rwa_app>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <rwa_app>" >&2; exit 2; }
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cc -O2 -shared -fPIC -o "$WORK/pointer_queries.so" "$HERE/pointer_queries.c" -ldl
LD_PRELOAD="$WORK/pointer_queries.so" bash "$HERE/roads.sh" "$1" xvfb | grep -E '^stalls on road|pointer queries'
