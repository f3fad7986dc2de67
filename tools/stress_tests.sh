#!/usr/bin/env bash
# stress_tests.sh [BUILD_DIR] — runs each suite below as twelve copies at once pinned to one core,
# so each copy runs as slowly as on a busy computer: a test that waits on timing instead of a
# state, or a race in the program (a save decided by a report that comes late), fails here rather
# than in a shop. One suite per core at a time; any copy that fails fails the run. The test
# programs must be built (tools/test.sh, or tools/devbuild.sh with the programs named below).
#   STRESS_COPIES (default 12)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"
COPIES="${STRESS_COPIES:-12}"

# program  gtest filter  [VARIABLE=value ...]  (the variables are set for that entry's copies)
TESTS=(
  "test_outbound OutboundSaveOutcomeTest.*"
  "test_outbound OutboundSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=Asia/Tokyo"
  "test_retail   RetailSaveOutcomeTest.*"
  "test_retail   RetailSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=UTC"
  "test_receipt  ReceiptSaveOutcomeTest.*"
  "test_shell    WindowCloseTest.*"
  "test_http     SessionRenewalTest.*"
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
started=$(date +%s)
running=0
for i in "${!TESTS[@]}"; do
  run_entry "$i" $((i % cores)) "${TESTS[$i]}" &
  running=$((running + 1))
  if ((running >= cores)); then
    wait -n
    running=$((running - 1))
  fi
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
echo "stress: $(( $(date +%s) - started ))s on $cores cores, $COPIES copies of each suite on one core"
exit $rc
