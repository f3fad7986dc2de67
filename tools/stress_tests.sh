#!/usr/bin/env bash
# stress_tests.sh [BUILD_DIR] — runs each suite below as twelve copies at once pinned to one core,
# so each copy runs as slowly as on a busy computer: a test that waits on timing instead of a
# state, or a race in the program (a save decided by a report that comes late), fails here rather
# than in a shop. One suite per core at a time, as many at once as the memory holds; any copy that
# fails fails the run. The test programs must be built (tools/test.sh, or tools/devbuild.sh with
# the programs named below).
#   STRESS_COPIES (default 12)
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"
COPIES="${STRESS_COPIES:-12}"

# program  gtest filter  [VARIABLE=value ...]  [copy_mb=N]
# The variables are set for that entry's copies. The copies of an entry are forked by the program
# itself once the loader has set it up (CORVANE_TEST_COPIES, tests/common/test_main.cpp), so they
# share the 370 MB of the sanitized libraries' data that the loader writes into every process;
# each copy then holds about copy_mb of its own at its peak (measured with the options below, with
# some room: twelve copies of test_outbound or test_retail peak at 2.8 GB together, 7.2 GB as
# programs started one by one). SessionRenewalTest's two program-end tests start the program
# again in a process of its own beside each copy, which holds as much as a whole program.
# The longest first, so the cores finish together.
# ctest runs every suite with the sandbox's own keys in the machine's zone; here some run against
# a server without them (CORVANE_SANDBOX_BILL_KEYS=no), on a computer in UTC or ahead of Beijing.
TESTS=(
  "test_outbound OutboundSaveOutcomeTest.*"
  "test_outbound OutboundSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=Asia/Tokyo"
  "test_retail   RetailSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=UTC"
  "test_http     SessionRenewalTest.* copy_mb=650"
  "test_receipt  ReceiptSaveOutcomeTest.* TZ=UTC"
  "test_detail   RecordSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no"
  "test_shell    WindowCloseTest.*"
  "test_bill     *PricesBeforeSaveTest.*"
)

# What the copies of an entry share, and what one copy holds of its own unless its entry says.
SHARED_MB=600
COPY_MB=220

export QT_QPA_PLATFORM=offscreen
# Frugal copies, so that several entries fit at once: they keep 32 MB of freed memory back to
# catch a use after free instead of ASan's 256 MB (the quarantine and its shadow were a third of a
# copy), 64 KB of it per thread, and twelve frames of where a block was allocated and freed. Every
# check stays on; a use after free is still caught within the last 32 MB freed, and a report names
# twelve frames of each stack. Options given by the caller come after, and win.
export ASAN_OPTIONS="quarantine_size_mb=32:thread_local_quarantine_size_kb=64:malloc_context_size=12:${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs one entry's copies on one core; its folder gets each copy's log and exit code (and the
# output of the program that forked them).
run_entry() {
  local index=$1 core=$2 entry=$3
  local program filter env=()
  read -r program filter rest <<<"$entry"
  for assignment in $rest; do [[ $assignment == copy_mb=* ]] || env+=("$assignment"); done
  local exe
  exe=$(find "$BUILD/tests" -name "$program" -type f -perm -u+x | head -n 1)
  mkdir -p "$out/$index"
  if [[ -z "$exe" ]]; then
    echo "stress_tests: $program is not built in $BUILD" >"$out/$index/missing"
    return
  fi
  local began=$SECONDS
  (cd "$BUILD" && env "${env[@]}" CORVANE_TEST_COPIES="$COPIES" CORVANE_TEST_COPY_LOGS="$out/$index" \
     taskset -c "$core" "$exe" --gtest_filter="$filter" >"$out/$index/copies.log" 2>&1)
  echo $((SECONDS - began)) >"$out/$index/seconds"
}

# The memory an entry's copies hold together at their peak, in MB.
entry_mb() {
  local mb=$COPY_MB tokens
  read -ra tokens <<<"$1"
  for token in "${tokens[@]}"; do [[ $token == copy_mb=* ]] && mb=${token#copy_mb=}; done
  echo $((SHARED_MB + mb * COPIES))
}

# The cores this run may use (all of the computer's, or those it was started on with taskset).
cores=()
for range in $(awk '/^Cpus_allowed_list/ {gsub(",", " ", $2); print $2}' /proc/self/status); do
  if [[ $range == *-* ]]; then cores+=($(seq "${range%-*}" "${range#*-}")); else cores+=("$range"); fi
done
# As tools/test.sh sizes its run: five gigabytes of what is free now are left to the computer's
# other work.
budget_mb=$(( $(awk '/MemAvailable/ {print int($2 / 1024)}' /proc/meminfo) - 5 * 1024 ))
started=$(date +%s)
# Each running entry holds a core of its own and its copies' memory. The next entry to start is
# the first in the list whose memory is free (the list's order when all fit); when none fits, or
# no core is free, the run waits for one to end. An entry starts alone if it must.
declare -A core_of=() mb_of=()
free_cores=("${cores[@]}")
pending=("${!TESTS[@]}")
used_mb=0
most_at_once=0
while ((${#pending[@]} > 0)); do
  pick=-1
  if ((${#free_cores[@]} > 0)); then
    for k in "${!pending[@]}"; do
      need=$(entry_mb "${TESTS[${pending[$k]}]}")
      if ((${#core_of[@]} == 0 || used_mb + need <= budget_mb)); then
        pick=$k
        break
      fi
    done
  fi
  if ((pick < 0)); then
    wait -n -p done_pid
    free_cores+=("${core_of[$done_pid]}")
    used_mb=$((used_mb - mb_of[$done_pid]))
    unset "core_of[$done_pid]" "mb_of[$done_pid]"
    continue
  fi
  i=${pending[$pick]}
  unset "pending[$pick]"
  pending=("${pending[@]}")
  core=${free_cores[0]}
  free_cores=("${free_cores[@]:1}")
  run_entry "$i" "$core" "${TESTS[$i]}" &
  core_of[$!]=$core
  mb_of[$!]=$need
  used_mb=$((used_mb + need))
  ((${#core_of[@]} > most_at_once)) && most_at_once=${#core_of[@]}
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
      if [[ -e "$out/$i/$copy.log" ]]; then
        grep -E '^\[  FAILED  \]|Failure$' -A4 "$out/$i/$copy.log" | head -n 30
      else
        tail -n 20 "$out/$i/copies.log"
      fi
    fi
  done
  echo "stress: $entry: $failed of $COPIES copies failed ($(cat "$out/$i/seconds")s)"
  ((failed == 0)) || rc=1
done
echo "stress: $(( $(date +%s) - started ))s on ${#cores[@]} cores (up to $most_at_once suites at once in ${budget_mb} MB), $COPIES copies of each suite on one core"
exit $rc
