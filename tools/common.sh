# Shared by the two set-up commands: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_packages() {
  local missing=()
  while read -r pkg; do
    [ -z "$pkg" ] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$ROOT/tools/packages.txt"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  # A locale that writes a decimal comma: the tests of reading figures run their halves under it
  # (the C library's own readers take "12.5" for 12 there), which skip where none is compiled.
  if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "compiling the locale de_DE.UTF-8"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
  fi
}

# The compiler cache lives outside the clone so a fresh clone builds warm.
setup_ccache() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/corvane-ccache}"
  export CCACHE_BASEDIR="$ROOT"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  export CCACHE_NOHASHDIR=1
  # The resource compiler writes each file's modification time into its output, and a fresh clone
  # gives every file a new one: the resources were compiled again in every clone.
  export QT_RCC_SOURCE_DATE_OVERRIDE=1
  mkdir -p "$CCACHE_DIR"
}

# build DIR TYPE EXTRA_CMAKE_ARGS...
# BUILD_TARGETS="a b" builds only those targets (and what they need); CORVANE_JOBS caps the
# parallel jobs (default: every core).
build() {
  local dir="$1" type="$2"; shift 2
  setup_ccache
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
  local targets=()
  for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" --parallel "${CORVANE_JOBS:-$(nproc)}" "${targets[@]}"
}

# The test tree of tools/test.sh. Line tables only: sanitizer reports keep file and line, and the
# test programs stay a tenth of their size with full debug information (twenty of them filled the
# disk). Shared libraries: the test and bench programs share one copy of the code instead of
# carrying 850 MB each.
build_tests() {
  build "$ROOT/build-test" Debug -DCORVANE_SANITIZE=ON -DCORVANE_CHECK_BENCH=ON -DCORVANE_SHARED_LIBS=ON \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
}

# The test programs of the busy-computer list (tools/stress_tests.sh) built as users get the
# program: in the demo's tree, configured as tools/demo.sh configures it (RelWithDebInfo, no
# sanitizer, the libraries linked into each program). A fault that only the optimiser shows (two
# classes of one name laid out apart) fails there, where the sanitized build passes.
build_shipped_tests() {
  BUILD_TARGETS="$(bash "$ROOT/tools/stress_tests.sh" --programs | tr '\n' ' ')" build_shipped
}

# The tree users run (tools/demo.sh): optimised as shipped, with line tables for a backtrace. The
# compiler makes the same code at every debug level, and with line tables only it compiles a
# quarter faster and writes a third of the objects.
build_shipped() {
  build "$ROOT/build" RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
}
