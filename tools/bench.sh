#!/usr/bin/env bash
# Builds the benchmark programs (optimised, without sanitizers) in build-bench, and runs the ones
# named on the command line, e.g. `bash tools/bench.sh card_bench goods_bench`; with no names it
# only builds them. The test command compiles their sources but builds no program.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
# Only the benchmark programs, with line tables for the profiler: full debug information in
# some thirty statically linked programs would take tens of gigabytes.
BUILD_TARGETS="${BUILD_TARGETS:-benchmarks}" build "$ROOT/build-bench" RelWithDebInfo -DCORVANE_BUILD_BENCH=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for name in "$@"; do
  prog="$(find "$ROOT/build-bench/bench" -type f -name "$name" -perm -u+x | head -n 1)"
  if [ -z "$prog" ]; then
    echo "bench: no benchmark program named $name" >&2
    exit 1
  fi
  "$prog"
done
