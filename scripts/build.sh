#!/usr/bin/env bash
# build.sh BUILD_DIR [extra cmake args...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$1"; shift
# One compiler job per core, but no more than the free memory carries
# (a Qt-heavy translation unit takes up to about 1.5 GB).
JOBS="${KORVELD_JOBS:-}"
if [[ -z "$JOBS" ]]; then
  cores="$(nproc)"
  avail_kb="$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
  by_mem=$(( avail_kb / 1500000 ))
  (( by_mem < 1 )) && by_mem=1
  JOBS=$(( cores < by_mem ? cores : by_mem ))
fi
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD" -j"$JOBS"
