#!/usr/bin/env bash
# Installs what is needed, builds Korveld twice (plain, and with AddressSanitizer
# plus UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
export KORVELD_DEBUG_OUTPUT=
J="$(nproc)"

bash "$ROOT/scripts/build.sh" "$ROOT/build"
echo "== tests (plain build)"
ctest --test-dir "$ROOT/build" --output-on-failure -j"$J" --timeout 300
echo "== every test binary whole and shuffled (plain build)"
bash "$ROOT/scripts/run-test-binaries.sh" "$ROOT/build"

bash "$ROOT/scripts/build.sh" "$ROOT/build-asan" -DKORVELD_SANITIZE=ON -DKORVELD_BENCHMARKS=OFF
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer build)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$J" --timeout 600

echo "== fuzz smoke run (libFuzzer, clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
bash "$ROOT/scripts/fuzz.sh" "${KORVELD_FUZZ_SECONDS:-30}"
