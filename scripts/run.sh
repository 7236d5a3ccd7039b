#!/usr/bin/env bash
# Installs what is needed, builds Korveld and starts it from its application folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build"
cd "$ROOT/build/Korveld"
exec ./Korveld "$@"
