#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (ORV_SANITIZE) in a folder of its own and runs the test suite there, through
# scripts/test.sh (private D-Bus and keyring, the skip count). Run by hand; not
# part of .ci/run.
#
#   bash scripts/sanitize.sh [ctest args]       e.g.  -R tst_plugins
#   bash scripts/sanitize.sh --unstrip tst_a,tst_b [ctest args]
#
# --unstrip <targets> (comma-separated target names): to chase a finding.
# Builds only those targets (and what they need) and runs only their tests;
# those targets keep their debug information (ORV_UNSTRIPPED_TARGETS), and
# their tests unwind each allocation's stack from the unwind tables
# (fast_unwind_on_malloc=0), so that a leak's stack goes on below Qt's frames
# and names our files and lines. An unstripped instrumented program takes up
# to 550 MB, hence only the named ones. The next run without --unstrip strips
# them again.
#
# Environment:
#   ORV_SANITIZE_BUILD_DIR  the build folder (default build-asan/)
#   ORV_TEST_JOBS           tests at a time (default 4: each instrumented
#                           program takes two to three times the memory)
#   ORV_JOBS                build parallelism, as for scripts/build.sh
#
# A finding ends its test program (the test fails) with the report on its
# output, symbolised by the runtime's own symbolizer (GCC's runtime carries
# libbacktrace and uses nothing else; frames of stripped programs name only
# an address, see --unstrip). Findings inside third-party libraries are listed, each with
# its reason and the library's version, in cmake/asan.supp,
# cmake/lsan.supp and cmake/ubsan.supp (CMake hands them to every test); our
# own code is never listed there.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_SANITIZE_BUILD_DIR:-$ROOT/build-asan}"

UNSTRIP=""
if [ "${1:-}" = --unstrip ]; then
  if [ $# -lt 2 ] || [ -z "$2" ]; then
    echo "sanitize: --unstrip needs a comma-separated list of targets" >&2
    exit 2
  fi
  UNSTRIP="$2"
  shift 2
fi
case "$UNSTRIP" in *[!A-Za-z0-9_,-]*)
  echo "sanitize: --unstrip: target names are letters, digits, '_' and '-' ($UNSTRIP)" >&2
  exit 2 ;;
esac

bash "$ROOT/scripts/setup.sh"

TEST_ARGS=()
if [ -n "$UNSTRIP" ]; then
  export ORV_BUILD_TARGETS="${UNSTRIP//,/ }"
  # Each program's tests (an X test may also run as <name>_nodisplay).
  TEST_ARGS=(-R "^(${UNSTRIP//,/|})(_nodisplay)?\$")
fi
ORV_BUILD_DIR="$BUILD" bash "$ROOT/scripts/build.sh" -DORV_SANITIZE=ON "-DORV_UNSTRIPPED_TARGETS=${UNSTRIP//,/;}"
export ORV_BUILD_DIR="$BUILD"
export ORV_TEST_JOBS="${ORV_TEST_JOBS:-4}"
exec bash "$ROOT/scripts/test.sh" "${TEST_ARGS[@]}" "$@"
