#!/usr/bin/env bash
# devbuild.sh [TARGET...] — builds the named targets (every target when none) in build-test, as
# tools/test.sh configures it, without installing packages or running anything: the quick road
# while working on a few test programs (e.g. `bash tools/devbuild.sh test_outbound`).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
BUILD_TARGETS="$*" build_tests
