# shellcheck shell=bash
# Reading a test program's output (GoogleTest's lines) for tools/stress_tests.sh and
# tools/xcb_tests.sh: a run passes only when it ran tests and they passed, and what failed is shown
# whole, not summed up as "failed". Sourced; defines functions only.

# The patterns of a --gtest_filter that no passed test of LOG matches: a fixture renamed or a
# filter mistyped runs nothing under that pattern, and GoogleTest still exits 0. (The patterns
# after '-' leave tests out; they need match nothing.)
gtest_unmatched() {
  local filter=$1 log=$2 positive pattern name found
  positive=${filter%%-*}
  [[ -z $positive ]] && positive='*'
  local names=()
  mapfile -t names < <(sed -n -E 's/^\[       OK \] ([^ ]+) \(.*/\1/p' "$log")
  IFS=: read -ra patterns <<<"$positive"
  for pattern in "${patterns[@]}"; do
    [[ -z $pattern ]] && continue
    found=0
    for name in "${names[@]}"; do
      # GoogleTest's '*' and '?' are the shell's own.
      # shellcheck disable=SC2053
      if [[ $name == $pattern ]]; then
        found=1
        break
      fi
    done
    ((found)) || echo "$pattern"
  done
}

# The test LOG was in when its program ended or was stopped: the last one started and not ended.
gtest_unfinished() {
  awk '/^\[ RUN      \] / { name = $4 } /^\[       OK \] |^\[  FAILED  \] [^ ]+ \(|^\[  SKIPPED \] / { name = "" }
       END { print name }' "$1"
}

# What of LOG says why it failed: the whole output of each failed test and of the test it ended
# in (a crash, a sanitizer's report, a time limit), and whatever follows the last test (a report
# at the program's exit); the number of tests that passed. Lines of Qt's offscreen platform that
# say nothing of the tests are left out.
gtest_failures() {
  awk '
    /This plugin does not support propagateSizeHints/ { next }
    /^\[ RUN      \] / { block = $0 "\n"; inTest = 1; started = 1; next }
    /^\[       OK \] |^\[  SKIPPED \] / { if (/^\[       OK \] /) ++passed; block = ""; inTest = 0; next }
    /^\[  FAILED  \] [^ ]+ \(/ { if (inTest) printf "%s%s\n", block, $0; block = ""; inTest = 0; next }
    inTest { block = block $0 "\n"; next }
    !started { before = before $0 "\n"; next }
    /^\[==========\] [0-9]+ tests? from .* ran/ { after = 1; next }
    after && !/^\[/ && !/FAILED TESTS?$/ && NF { tail = tail $0 "\n" }
    END {
      if (inTest) printf "%s(the test did not end)\n", block
      if (!started) printf "%s", before
      if (tail != "") printf "after the last test:\n%s", tail
      printf "(%d tests passed)\n", passed
    }' "$1"
}
