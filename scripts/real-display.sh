#!/usr/bin/env bash
# Runs a command on a real X server with a window manager: a private Xvfb
# screen of 1440x900 with openbox on it, Qt on its xcb platform. Both are
# stopped when the command ends; the command's exit code is returned.
# Usage: real-display.sh COMMAND [ARGS...]
set -euo pipefail
command -v Xvfb >/dev/null && command -v openbox >/dev/null || { echo "Xvfb and openbox are needed (scripts/setup.sh)" >&2; exit 1; }
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r num <"$fifo"
rm -f "$fifo"
export DISPLAY=":$num"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
cleanup() { kill "$wm" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; wait "$wm" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
# The window manager owns the screen before the first window maps.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
export QT_QPA_PLATFORM=xcb
# The X keyboard library copies counted names with strndup, which the strict
# string check of AddressSanitizer misreads as an overflow; the check stays on
# everywhere else.
if [[ -n "${ASAN_OPTIONS:-}" ]]; then export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"; fi
status=0
"$@" || status=$?
exit "$status"
