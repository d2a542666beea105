#!/usr/bin/env bash
# Builds, then renders every state of the screenshot catalogue into
# build/screenshots/ (emptied first): build/testing/screenshots/orv_screenshots
# runs the program offscreen over the virtual controller, with a private home,
# temporary folder and D-Bus session. Arguments go to the program (--only <key>,
# --list). The status is the program's: 0 when every picture was written and
# every check passed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
PROGRAM="$BUILD/testing/screenshots/orv_screenshots"
if [ ! -x "$PROGRAM" ]; then
  echo "The screenshot program was not built: $PROGRAM is missing (a build with ORV_BUILD_TESTS=ON makes it)." >&2
  exit 1
fi
OUT="$BUILD/screenshots"
rm -rf "$OUT"
mkdir -p "$OUT"
private="$(mktemp -d)"
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/home/tmp" "$private/run"
chmod 700 "$private/run"
status=0
env -u ZDSIM_CONTROL HOME="$private/home" TMPDIR="$private/home/tmp" \
  XDG_CONFIG_HOME="$private/home/.config" XDG_DATA_HOME="$private/home/.local/share" \
  XDG_CACHE_HOME="$private/home/.cache" XDG_RUNTIME_DIR="$private/run" \
  QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  dbus-run-session -- "$PROGRAM" --out "$OUT" "$@" || status=$?
exit "$status"
