#!/usr/bin/env bash
# stress_tests.sh [BUILD_DIR] — runs each suite below as twelve copies at once pinned to one core,
# so each copy runs as slowly as on a busy computer: a test that waits on timing instead of a
# state, or a race in the program (a save decided by a report that comes late), fails here rather
# than in a shop. One suite per core at a time, as many at once as the memory holds (a sanitized
# copy holds up to about a gigabyte); any copy that fails fails the run. The test programs must
# be built (tools/test.sh, or tools/devbuild.sh with the programs named below).
#   STRESS_COPIES (default 12)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"
COPIES="${STRESS_COPIES:-12}"

# program  gtest filter  [VARIABLE=value ...]  (the variables are set for that entry's copies)
# The longest first, so the cores finish together.
# ctest runs every suite with the sandbox's own keys in the machine's zone; here some run against
# a server without them (CORVANE_SANDBOX_BILL_KEYS=no), on a computer in UTC or ahead of Beijing.
TESTS=(
  "test_outbound OutboundSaveOutcomeTest.*"
  "test_outbound OutboundSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=Asia/Tokyo"
  "test_retail   RetailSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=UTC"
  "test_http     SessionRenewalTest.*"
  "test_receipt  ReceiptSaveOutcomeTest.* TZ=UTC"
  "test_detail   RecordSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no"
  "test_shell    WindowCloseTest.*"
)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs one entry's copies on one core; its folder gets each copy's log and exit code.
run_entry() {
  local index=$1 core=$2 entry=$3
  local program filter env=()
  read -r program filter rest <<<"$entry"
  for assignment in $rest; do env+=("$assignment"); done
  local exe
  exe=$(find "$BUILD/tests" -name "$program" -type f -perm -u+x | head -n 1)
  mkdir -p "$out/$index"
  if [[ -z "$exe" ]]; then
    echo "stress_tests: $program is not built in $BUILD" >"$out/$index/missing"
    return
  fi
  for copy in $(seq 1 "$COPIES"); do
    (cd "$BUILD" && env "${env[@]}" taskset -c "$core" "$exe" --gtest_filter="$filter" >"$out/$index/$copy.log" 2>&1
     echo $? >"$out/$index/$copy.rc") &
  done
  wait
}

cores=$(nproc)
mem_gb=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
at_once=$((mem_gb / COPIES))
((at_once > cores)) && at_once=$cores
((at_once < 1)) && at_once=1
started=$(date +%s)
# Each running entry holds a core of its own, the lowest one free.
declare -A core_of
free_cores=()
for ((c = 0; c < at_once; c++)); do free_cores+=("$c"); done
for i in "${!TESTS[@]}"; do
  if ((${#free_cores[@]} == 0)); then
    wait -n -p done_pid
    free_cores+=("${core_of[$done_pid]}")
  fi
  core=${free_cores[0]}
  free_cores=("${free_cores[@]:1}")
  run_entry "$i" "$core" "${TESTS[$i]}" &
  core_of[$!]=$core
done
wait

rc=0
for i in "${!TESTS[@]}"; do
  entry="${TESTS[$i]}"
  if [[ -e "$out/$i/missing" ]]; then
    cat "$out/$i/missing"
    rc=1
    continue
  fi
  failed=0
  for copy in $(seq 1 "$COPIES"); do
    if [[ "$(cat "$out/$i/$copy.rc" 2>/dev/null)" != 0 ]]; then
      failed=$((failed + 1))
      echo "== $entry: copy $copy failed:"
      grep -E '^\[  FAILED  \]|Failure$' -A4 "$out/$i/$copy.log" | head -n 30
    fi
  done
  echo "stress: $entry: $failed of $COPIES copies failed"
  ((failed == 0)) || rc=1
done
echo "stress: $(( $(date +%s) - started ))s on $cores cores ($at_once suites at once), $COPIES copies of each suite on one core"
exit $rc
