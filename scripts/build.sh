#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (incremental; ccache when present).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
# Relative paths in the cache keys, so that a fresh clone in another folder hits
# the same cache entries.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
JOBS="${ORV_JOBS:-$(nproc)}"
# Configure every time: cheap when nothing changed, and it picks up new folders.
if [ -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" "$@" > /dev/null
else
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# ORV_BUILD_TARGETS (space-separated target names): build only those.
TARGETS=()
for t in ${ORV_BUILD_TARGETS:-}; do
  TARGETS+=(--target "$t")
done
cmake --build "$BUILD" -j "$JOBS" "${TARGETS[@]}"
