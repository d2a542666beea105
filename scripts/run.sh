#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"

# The application is a desktop program: without a display (and without a
# platform chosen by hand) Qt would abort at start.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Orvane Corvalen needs a desktop session: no display was found (DISPLAY and
WAYLAND_DISPLAY are empty). To run it without one, choose Qt's offscreen
platform or a virtual X server:
  QT_QPA_PLATFORM=offscreen bash scripts/run.sh
  xvfb-run -a bash scripts/run.sh
MSG
  exit 2
fi

bash "$ROOT/scripts/setup.sh"
# Until the test suite has been built once, only what the program needs is
# built (scripts/test.sh builds the rest).
if [ ! -f "$BUILD/CTestTestfile.cmake" ] || ! ls "$BUILD"/app/tests/tst_* > /dev/null 2>&1; then
  ORV_BUILD_TARGETS="orvane_corvalen orv-plugin-probe" bash "$ROOT/scripts/build.sh"
else
  bash "$ROOT/scripts/build.sh"
fi
APP="$BUILD/app/Orvane Corvalen"
if [ ! -x "$APP" ]; then
  echo "The application was not built: $APP is missing (see the build output above)." >&2
  exit 1
fi
exec "$APP" "$@"
