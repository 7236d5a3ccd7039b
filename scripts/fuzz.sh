#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one for SECONDS
# (default 30), four at a time, from seed corpora made of the repository's test
# data and the recorder simulators' encoders. The corpora grow in
# build-fuzz/corpus/ between runs; a finding is saved in build-fuzz/findings/
# and makes the script fail.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-30}"
shift || true
BUILD="$ROOT/build-fuzz"
ALL=(fuzz_profile fuzz_format fuzz_language fuzz_caseload fuzz_report_reader fuzz_r4_download fuzz_wire
     fuzz_r2_download fuzz_tq7_download fuzz_hv9_download fuzz_new_download fuzz_template)
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=("${ALL[@]}")

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVELD_FUZZ=ON -DKORVELD_TESTS=OFF -DKORVELD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j"${KORVELD_JOBS:-$(nproc)}" --target "${TARGETS[@]}" fuzz_seeds

# Seeds: each file with the selector byte the target reads first.
seed() {  # seed TARGET NAME SELECTOR-BYTE-OCTAL FILE...
  local dir="$BUILD/corpus/$1" name="$2" sel="$3"; shift 3
  mkdir -p "$dir"
  { printf "\\$sel"; cat "$@"; } > "$dir/seed_$name"
}
D="$ROOT/casefile/tests/data"
for f in "$D"/*.kvc "$ROOT"/res/Language/English/*.lng; do seed fuzz_profile "$(basename "$f")" 000 "$f"; done
for f in "$ROOT"/res/Language/*/*.lng; do
  mkdir -p "$BUILD/corpus/fuzz_language"; cp "$f" "$BUILD/corpus/fuzz_language/seed_$(basename "$(dirname "$f")")_$(basename "$f")"
done
seed fuzz_caseload r4_long 004 "$D/r4_long.kvc"
seed fuzz_caseload r4_short 004 "$D/r4_short.kvc"
seed fuzz_caseload r2 003 "$D/r2.kvc"
seed fuzz_caseload hv9 000 "$D/hv9_case.kvc"
seed fuzz_caseload tq7_pack 001 "$D/tq7_pack.kvc"
printf '\n--SPO--\n' > "$BUILD/sep"
seed fuzz_caseload tq7 001 "$D/tq7.kvc" "$BUILD/sep" "$D/tq7.SPO"
# Format: two arguments (an int and a wide string), then "%5d|%-8s|%x|%f" as UTF-16LE.
mkdir -p "$BUILD/corpus/fuzz_format"
printf '\002\000\000\000\000\000\000\000\000\052\004\000\000\000\000\000\000\000\007' > "$BUILD/corpus/fuzz_format/seed_mixed"
printf '%%5d|%%-8s|%%x|%%f' | iconv -f ASCII -t UTF-16LE >> "$BUILD/corpus/fuzz_format/seed_mixed"
# R4: user 1, then a block of one reading: user byte, count, 16 bytes of the reading.
mkdir -p "$BUILD/corpus/fuzz_r4_download"
printf '\000\021\001\007\352\003\007\025\036\000\170\000\120\000\135\000\110\000\000' > "$BUILD/corpus/fuzz_r4_download/seed_one"
mkdir -p "$BUILD/corpus/fuzz_wire"
for i in $(seq 0 15); do head -c 90 /dev/zero | tr '\0' '\200' | { printf "\\$(printf %o "$i")"; cat; } > "$BUILD/corpus/fuzz_wire/seed_$i"; done
# The other downloads: whole downloads as the simulators' encoders send them.
SEED_TMP="$(mktemp -d)"
TMPDIR="$SEED_TMP" "$BUILD/fuzz/fuzz_seeds" "$BUILD/corpus"
rm -rf "$SEED_TMP"
mkdir -p "$BUILD/corpus/fuzz_report_reader"
head -c 600 /dev/zero > "$BUILD/corpus/fuzz_report_reader/seed_zeros"
mkdir -p "$BUILD/corpus/fuzz_template"
cp "$ROOT"/sheetview/tests/data/*.rptf "$BUILD/corpus/fuzz_template/"

mkdir -p "$BUILD/findings"
# The targets write their inputs as files: a memory-backed folder keeps that fast.
SCRATCH_BASE=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && SCRATCH_BASE=/dev/shm
# KORVELD_FUZZ_WORKERS=N runs N worker processes per target (libFuzzer's -fork);
# KORVELD_FUZZ_RUNS=N ends each target after N executions (SECONDS 0: no time
# limit); KORVELD_FUZZ_PARALLEL targets run at a time (default 4).
FORK=()
[[ -n "${KORVELD_FUZZ_WORKERS:-}" ]] && FORK=(-fork="$KORVELD_FUZZ_WORKERS")
RUNS=()
[[ -n "${KORVELD_FUZZ_RUNS:-}" ]] && RUNS=(-runs="$KORVELD_FUZZ_RUNS")
PARALLEL="${KORVELD_FUZZ_PARALLEL:-4}"
# The allocation stacks of a report cost a third of the executions: a finding is
# replayed with them (build-fuzz/fuzz/TARGET FILE). Leaks and every error are
# still found.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0:quarantine_size_mb=8}"
for t in "${TARGETS[@]}"; do
  while (( $(jobs -rp | wc -l) >= PARALLEL )); do sleep 1; done
  mkdir -p "$BUILD/corpus/$t" "$BUILD/findings/$t"
  rm -f "$BUILD/findings/$t/rc"
  ( set +e
    scratch="$(mktemp -d "$SCRATCH_BASE/kvfuzz.XXXXXX")"
    start=$(date +%s)
    cd "$BUILD/findings/$t" && TMPDIR="$scratch" "$BUILD/fuzz/$t" "$BUILD/corpus/$t" "${FORK[@]}" "${RUNS[@]}" \
      -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      > "$BUILD/findings/$t/log.txt" 2>&1
    echo "$? $(( $(date +%s) - start ))" > "$BUILD/findings/$t/rc"; rm -rf "$scratch" ) &
done
wait
fail=0
for t in "${TARGETS[@]}"; do
  read -r rc wall < "$BUILD/findings/$t/rc" || rc=1
  if [[ "$rc" == 0 ]]; then
    echo "fuzz $t: $(grep -E 'stat::number_of_executed_units' "$BUILD/findings/$t/log.txt" | awk '{print $2}') runs in ${wall} s, no finding"
  else
    echo "fuzz $t: FINDING (see $BUILD/findings/$t/)"; tail -40 "$BUILD/findings/$t/log.txt"; fail=1
  fi
done
exit $fail
