#!/usr/bin/env bash
# Installs what the tests need, builds them under AddressSanitizer and UBSan, and runs ctest; then
# the busy-computer list on that build and again on the build users run (tools/demo.sh's).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
t0=$(date +%s)
install_packages
t1=$(date +%s)
build_tests
t2=$(date +%s)
export QT_QPA_PLATFORM=offscreen
cores=$(nproc)
# Leak detection is off in this run for now: every leak it found in our code was fixed, but about
# one full run in four still reports Qt Network's internals of a reply in flight at exit, which
# would make the run flaky. CORVANE_DETECT_LEAKS=1 turns it on (the whole run passed with it).
export ASAN_OPTIONS="detect_leaks=${CORVANE_DETECT_LEAKS:-0}:abort_on_error=0"
# LeakSanitizer's suppressions (tools/lsan.supp, which says why): allocations inside libdbus and
# fontconfig only.
export LSAN_OPTIONS="suppressions=$ROOT/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
set +e
mem_gb=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
side_gb=0
# The busy-computer list's programs as users get them (RelWithDebInfo, no sanitizer) are built
# beside ctest, at the lowest priority: the tests mostly wait, and a test that wakes takes its core
# back at once, so the build fills the time they leave. Two compile jobs (up to four gigabytes);
# its suites run after the sanitized ones. CORVANE_SHIPPED=0 leaves it out of a quick local run.
shipped_pid=""
if [ "${CORVANE_SHIPPED:-1}" != 0 ]; then
  (nice -n 19 bash -c "source '$ROOT/tools/common.sh'; began=\$(date +%s); CORVANE_JOBS=2 build_shipped_tests \
     && echo \$((\$(date +%s) - began)) > '$ROOT/build-test/shipped-build.seconds'") > "$ROOT/build-test/shipped-build.log" 2>&1 &
  shipped_pid=$!
  side_gb=$((side_gb + 4))
fi
# Every file compiles alone (tools/check_alone.py), at the lowest priority beside the tests too,
# half a gigabyte a compiler. It compiles some eight hundred files, a few minutes on a computer of
# eight cores or more, where it runs unasked; on fewer it would outlast the rest of the run, so
# there it runs only with CORVANE_CHECK_ALONE=1 (and nowhere with CORVANE_CHECK_ALONE=0).
alone_pid=""
check_alone="${CORVANE_CHECK_ALONE:-}"
if [ -z "$check_alone" ]; then
  check_alone=0
  [ "$cores" -ge 8 ] && check_alone=1
fi
if [ "$check_alone" = 1 ]; then
  alone_jobs=$((cores / 2 > 6 ? 6 : cores / 2))
  [ "$alone_jobs" -lt 1 ] && alone_jobs=1
  CORVANE_JOBS=$alone_jobs nice -n 19 python3 "$ROOT/tools/check_alone.py" "$ROOT/build-test" > "$ROOT/build-test/alone.log" 2>&1 &
  alone_pid=$!
  side_gb=$((side_gb + (alone_jobs + 1) / 2))
fi
# The view-tree fuzzer runs beside the tests (it keeps one core busy for a minute while they mostly
# wait); a finding fails the run.
bash "$ROOT/tools/fuzz.sh" > "$ROOT/build-test/fuzz.log" 2>&1 &
fuzz_pid=$!
# The dialog and keyboard tests on a virtual X display with the xcb platform, where a clipped
# dialog or a lost focus shows as on a desktop; beside ctest, whose summary stays the last word.
bash "$ROOT/tools/xcb_tests.sh" "$ROOT/build-test" > "$ROOT/build-test/xcb.log" 2>&1 &
xcb_pid=$!
# A suite that fails is run again, up to three times in all, as a guard against a view test that
# reads the screen a turn early on a loaded machine; every suite that needed it is named at the
# end, so a retry is seen and its cause found, not left to pass. A real fault fails every run.
# The tests mostly wait (the sandbox's replies, timers, the event loop), so several run per core;
# each sanitized program holds up to about a gigabyte, so memory caps the count too. The memory
# free before the work beside ctest began is not all this run's: the fuzzer and the X-display
# tests take about a gigabyte and a half, the builds and checks above what side_gb says, and a
# shared computer's other work grows while the run goes on (two compile jobs of this code take up
# to four), so five gigabytes and theirs are left to them: a run sized on all of it leaves a
# build started beside it to the kernel's out-of-memory killer, which ends the largest programs,
# suites among them, and the rest stall past their waits.
# CORVANE_TEST_JOBS sets the count.
jobs=$((cores * 3))
[ "$jobs" -gt "$((mem_gb - 5 - side_gb))" ] && jobs=$((mem_gb - 5 - side_gb))
[ "$jobs" -lt 2 ] && jobs=2
jobs="${CORVANE_TEST_JOBS:-$jobs}"
(cd "$ROOT/build-test" && ctest --output-on-failure --parallel "$jobs" --timeout 900 --repeat until-pass:3) \
  2>&1 | tee "$ROOT/build-test/ctest.log"
rc=${PIPESTATUS[0]}
wait "$xcb_pid"
xcb_rc=$?
cat "$ROOT/build-test/xcb.log"
# The save-outcome suites as on a busy computer, twelve copies at once on one core each
# (tools/stress_tests.sh lists them), after ctest, whose load would only stretch it: a race in a
# save fails the run here rather than in a shop. CORVANE_STRESS=0 leaves it out of a quick local
# run. Shown as it goes (each suite as it ends), so a run stopped from outside still shows what it
# had done.
# On fewer than four cores the list runs once, on the build users run below: twelve copies of each
# suite on a core of two, sanitized and then optimised, take longer than the rest of the run
# together (some twenty minutes apart); CORVANE_STRESS_SANITIZED=1 asks for it there too
# (CORVANE_STRESS_SANITIZED=0 leaves it out anywhere).
t_stress=$(date +%s)
stress_rc=0
stress_sanitized="${CORVANE_STRESS_SANITIZED:-}"
if [ -z "$stress_sanitized" ]; then
  stress_sanitized=0
  [ "$cores" -ge 4 ] && stress_sanitized=1
fi
if [ "${CORVANE_STRESS:-1}" != 0 ] && [ "$stress_sanitized" = 1 ]; then
  bash "$ROOT/tools/stress_tests.sh" "$ROOT/build-test" 2>&1 | tee "$ROOT/build-test/stress.log"
  stress_rc=${PIPESTATUS[0]}
elif [ "${CORVANE_STRESS:-1}" != 0 ]; then
  echo "the busy-computer list on the sanitized build: left out on $cores cores (CORVANE_STRESS_SANITIZED=1 runs it)"
fi
t_stress=$(( $(date +%s) - t_stress ))
# The same list on the build users run, once it is built.
shipped_rc=0
t_shipped=0
t_shipped_build=0
if [ -n "$shipped_pid" ]; then
  wait "$shipped_pid"
  shipped_build_rc=$?
  t_shipped_build=$(cat "$ROOT/build-test/shipped-build.seconds" 2>/dev/null || echo "?")
  if [ "$shipped_build_rc" -ne 0 ]; then
    tail -n 40 "$ROOT/build-test/shipped-build.log"
    echo "the build users run (RelWithDebInfo) of the busy-computer list's programs failed"
    shipped_rc=1
  else
    t_shipped=$(date +%s)
    bash "$ROOT/tools/stress_tests.sh" "$ROOT/build" 2>&1 | tee "$ROOT/build-test/stress-shipped.log"
    shipped_rc=${PIPESTATUS[0]}
    t_shipped=$(( $(date +%s) - t_shipped ))
  fi
fi
alone_rc=0
if [ -n "$alone_pid" ]; then
  wait "$alone_pid"
  alone_rc=$?
  cat "$ROOT/build-test/alone.log"
else
  echo "compile alone: left out on $cores cores (CORVANE_CHECK_ALONE=1 runs it: python3 tools/check_alone.py build-test)"
fi
wait "$fuzz_pid"
fuzz_rc=$?
[ "$fuzz_rc" -eq 0 ] || { cat "$ROOT/build-test/fuzz.log"; echo "the view-tree fuzzer failed"; rc=1; }
[ "$xcb_rc" -eq 0 ] || { echo "the tests on the X display failed"; rc=1; }
[ "$stress_rc" -eq 0 ] || { echo "the save-outcome suites failed on a busy computer (tools/stress_tests.sh)"; rc=1; }
[ "$shipped_rc" -eq 0 ] || { echo "the save-outcome suites failed on a busy computer on the build users run (tools/stress_tests.sh build)"; rc=1; }
[ "$alone_rc" -eq 0 ] || { echo "files that compile only inside their batch (tools/check_alone.py)"; rc=1; }
# ctest prints a try that failed as "***Failed" (or "***Timeout", "***Exception") before its retry.
retried=$(grep -E 'Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$ROOT/build-test/ctest.log" \
  | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u || true)
if [ -n "$retried" ]; then
  echo "suites that failed a try (a fault or a race to find, even where a retry passed):"
  echo "$retried" | sed 's/^/  /'
fi
# A suite killed from outside ("Subprocess killed": a SIGKILL, most often the kernel's
# out-of-memory killer on a full computer) did not fail by itself: said apart, so that its try is
# not taken for a race of its own.
killed=$(grep -E 'Test +#[0-9]+: .*Subprocess killed' "$ROOT/build-test/ctest.log" \
  | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u || true)
if [ -n "$killed" ]; then
  echo "suites killed from outside during a try (look for the out-of-memory killer in the kernel's log):"
  echo "$killed" | sed 's/^/  /'
fi
set -e
t3=$(date +%s)
summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$ROOT/build-test/ctest.log" | tail -n 1)
echo "times: install $((t1-t0))s, build $((t2-t1))s, tests $((t3-t2))s (the busy-computer step ${t_stress}s, on the build users run ${t_shipped}s after its build of ${t_shipped_build}s beside ctest), on $cores cores ($jobs suites at once)"
echo "${summary:-ctest printed no summary}"
exit $rc
