#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (ORV_SANITIZE) in a folder of its own and runs the test suite there, through
# scripts/test.sh (private D-Bus and keyring, the skip count). Run by hand; not
# part of .ci/run.
#
#   bash scripts/sanitize.sh [ctest args]       e.g.  -R tst_plugins
#
# Environment:
#   ORV_SANITIZE_BUILD_DIR  the build folder (default build-asan/)
#   ORV_TEST_JOBS           tests at a time (default 4: each instrumented
#                           program takes two to three times the memory)
#   ORV_JOBS                build parallelism, as for scripts/build.sh
#
# A finding ends its test program (the test fails) with the report on its
# output, symbolised by llvm-symbolizer (Debian's llvm, installed here when it
# is missing). Findings inside third-party libraries are listed, each with
# its reason and the library's version, in cmake/asan.supp and
# cmake/lsan.supp (CMake hands them to every test); our own code is never
# listed there.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_SANITIZE_BUILD_DIR:-$ROOT/build-asan}"

bash "$ROOT/scripts/setup.sh"

# Only this run needs the symbolizer: without it the reports name addresses.
if ! command -v llvm-symbolizer > /dev/null; then
  echo "sanitize: installing llvm-symbolizer (Debian package llvm)"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  mkdir -p "$BUILD"
  LOG="$BUILD/setup-sanitize.log"
  if ! { "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update \
         && "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends llvm; } \
       > "$LOG" 2>&1; then
    echo "sanitize: installing llvm failed (last lines of $LOG below)" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
fi

ORV_BUILD_DIR="$BUILD" bash "$ROOT/scripts/build.sh" -DORV_SANITIZE=ON
export ORV_BUILD_DIR="$BUILD"
export ORV_TEST_JOBS="${ORV_TEST_JOBS:-4}"
exec bash "$ROOT/scripts/test.sh" "$@"
