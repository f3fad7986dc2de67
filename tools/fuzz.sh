#!/usr/bin/env bash
# Builds the view-tree parse fuzzer with clang and runs it for a bounded time over the corpus of
# real trees; a crash, leak of time or memory, or sanitizer finding fails the run.
#   FUZZ_SECONDS (default 60)  FUZZ_OUT (default build-fuzz)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECS="${FUZZ_SECONDS:-60}"
OUT="${FUZZ_OUT:-$ROOT/build-fuzz}"
CXX="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$CXX" ]; then
  echo "fuzz: clang++ is not installed (tools/packages.txt lists clang)" >&2
  exit 1
fi
mkdir -p "$OUT/corpus"
src="$ROOT/src/utils/viewtree/view_node.cpp $ROOT/src/utils/viewtree/view_values.cpp $ROOT/src/utils/row.cpp"
# shellcheck disable=SC2086
"$CXX" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DQT_NO_KEYWORDS -DVIEWTREE_STANDALONE -I"$ROOT/src" $(pkg-config --cflags Qt6Core Qt6Gui) \
  "$ROOT/tests/fuzz/viewtree_parse_fuzz.cpp" $src \
  -o "$OUT/viewtree_parse_fuzz" $(pkg-config --libs Qt6Core Qt6Gui)
# New inputs go to the build folder; the seed corpus in the tree is only read.
cd "$OUT"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" ASAN_OPTIONS="detect_leaks=1" \
  ./viewtree_parse_fuzz -max_total_time="$SECS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$OUT/corpus" "$ROOT/tests/fuzz/corpus/viewtree" 2>&1 | tail -n 25
status=${PIPESTATUS[0]}
echo "fuzz: viewtree parse exited with $status"
exit "$status"
