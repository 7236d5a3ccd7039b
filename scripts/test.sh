#!/usr/bin/env bash
# Installs what is needed, builds Korveld (plain, and with AddressSanitizer plus
# UndefinedBehaviorSanitizer) and runs every test in both builds; then runs the
# tests of the threaded parts (devices, ports, transfers, the Bluetooth scan,
# the window layer's hand-over to the UI thread) under ThreadSanitizer, and a
# short fuzz run.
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

bash "$ROOT/scripts/build.sh" "$ROOT/build-tsan" -DKORVELD_TSAN=ON -DKORVELD_BENCHMARKS=OFF
echo "== threaded tests (ThreadSanitizer build)"
(
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tests/tsan.supp"
  pids=() names=()
  for t in device/device_tests platform/serial/serial_tests platform/bt/bt_tests platform/hid/hid_tests \
           platform/gui/gui_tests ui/ui_tests; do
    "$ROOT/build-tsan/$t" --gtest_brief=1 > "$ROOT/build-tsan/$(basename "$t").log" 2>&1 &
    pids+=($!) names+=("$t")
  done
  fail=0
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then echo "tsan ${names[$i]}: passed"
    else echo "tsan ${names[$i]}: FAILED"; tail -60 "$ROOT/build-tsan/$(basename "${names[$i]}").log"; fail=1; fi
  done
  exit $fail
)

echo "== fuzz smoke run (libFuzzer, clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
bash "$ROOT/scripts/fuzz.sh" "${KORVELD_FUZZ_SECONDS:-30}"
