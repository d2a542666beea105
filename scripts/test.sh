#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
# The tests get a private D-Bus session with an unlocked Secret Service (gnome-keyring).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
JOBS="${ORV_TEST_JOBS:-$(nproc)}"
exec dbus-run-session -- bash -c '
  set -e
  export $(printf "" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null) >/dev/null 2>&1 || true
  cd "'"$BUILD"'"
  ctest --output-on-failure -j '"$JOBS"' "$@"
' ctest-runner "$@"
