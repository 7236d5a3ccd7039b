#!/usr/bin/env bash
# run-test-binaries.sh BUILD_DIR
# Runs every test binary of a build twice in one process each: whole, and
# shuffled with a fresh seed. ctest runs one test per process, which hides a
# test that depends on what an earlier one left behind; these runs do not.
set -uo pipefail
BUILD="$1"
LIST="$BUILD/test-binaries.txt"
[[ -f "$LIST" ]] || { echo "no $LIST (configure with KORVELD_TESTS=ON)"; exit 1; }
LOGS="$(mktemp -d "${TMPDIR:-/tmp}/kv-whole-XXXXXX")"
J="${KORVELD_TEST_JOBS:-$(nproc)}"

run_one() {
    local bin="$1" mode="$2" logs="$3"
    local name log seed=""
    name="$(basename "$bin")"
    log="$logs/$name.$mode.log"
    local args=(--gtest_brief=1)
    if [[ "$mode" == shuffled ]]; then
        seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
        args+=(--gtest_shuffle "--gtest_random_seed=$seed")
    fi
    local start ms
    start=$(date +%s%N)
    if (cd "$(dirname "$bin")" && "$bin" "${args[@]}") >"$log" 2>&1; then
        ms=$(( ($(date +%s%N) - start) / 1000000 ))
        printf '  ok    %-22s %-8s %6d ms\n' "$name" "$mode" "$ms"
    else
        printf '  FAIL  %-22s %-8s %s (log: %s)\n' "$name" "$mode" "${seed:+seed $seed}" "$log"
        tail -n 30 "$log" | sed 's/^/        /'
        return 1
    fi
}
export -f run_one

status=0
grep -v '^$' "$LIST" | while read -r bin; do
    echo "$bin whole"
    echo "$bin shuffled"
done | xargs -P "$J" -L 1 bash -c 'run_one "$0" "$1" "'"$LOGS"'"' || status=1
exit $status
