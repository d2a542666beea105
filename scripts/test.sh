#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
# The tests get a private D-Bus session with an unlocked Secret Service
# (gnome-keyring) whose keyrings live in a throw-away folder, so no test ever
# reaches the user's own keychain. Tests that need it check
# ORV_PRIVATE_SECRET_SERVICE (1: ready, 0: failed to start, unset: not run here).
#
# At the end it repeats the failed cases of any failed test (their FAIL! and
# Loc: lines) and prints how many test cases were skipped and why
# (scripts/test-skips.py reads CTest's JUnit file). In CI (CI=true), where
# scripts/setup.sh has installed everything the tests need, a skip whose
# reason is not in ALLOWED_SKIPS below fails the run: a service that did not
# start must not turn its tests into silent passes.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
# CTest runs inside the build folder: a relative folder is taken from here.
case "$BUILD" in /*) ;; *) BUILD="$PWD/$BUILD" ;; esac
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
JOBS="${ORV_TEST_JOBS:-$(nproc)}"
JUNIT="$BUILD/Testing/orv-junit.xml"
rm -f "$JUNIT"
set +e
dbus-run-session -- bash -c '
  set -e
  keyring_home="$(mktemp -d)"
  trap "rm -rf \"$keyring_home\"" EXIT
  mkdir -p "$keyring_home/data" "$keyring_home/run"
  chmod 700 "$keyring_home/data" "$keyring_home/run"
  if out="$(printf "orv-test-keyring" | XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" \
              gnome-keyring-daemon --daemonize --unlock --components=secrets 2>/dev/null)"; then
    while IFS= read -r line; do
      case "$line" in GNOME_KEYRING_*=*) export "$line" ;; esac
    done <<< "$out"
    export ORV_PRIVATE_SECRET_SERVICE=1
  else
    echo "warning: gnome-keyring-daemon did not start; the Secret Service tests will be skipped" >&2
    export ORV_PRIVATE_SECRET_SERVICE=0
  fi
  cd "'"$BUILD"'"
  ctest --output-on-failure --output-junit "'"$JUNIT"'" --test-output-size-passed 67108864 --test-output-size-failed 67108864 -j '"$JOBS"' "$@"
' ctest-runner "$@"
status=$?
set -e

# The skips CI accepts, "<CTest tests (shell pattern)>|<the exact QSKIP text>".
# Each is a case that can never run in that test in the CI set-up, whatever is
# installed; everything else a test skips there fails the run.
ALLOWED_SKIPS=(
  # A test registered twice, under the test X server and without a display:
  # each case runs in one of the two, and the other skips it.
  "platform_tst_keyevents|runs without a display (platform_tst_keyevents_nodisplay)"
  "tst_system_text_x11|runs without a display (tst_system_text_x11_nodisplay)"
  "windowcontrol_tst_window_manager|runs in the _nodisplay variant"
  "*_nodisplay|needs the X server of with-x.sh"
  "*_nodisplay|needs the test display"
  # CI runs as root (the web engine's sandbox is off for that reason): root
  # reads a file whatever its mode, so no unreadable file can be made.
  "tst_plugins_validator|running with rights that read any file"
)
skip_args=()
for reason in "${ALLOWED_SKIPS[@]}"; do
  skip_args+=(--allowed "$reason")
done
if [ "${CI:-}" = true ]; then
  skip_args+=(--fail-unlisted)
fi
python3 "$ROOT/scripts/test-skips.py" "$JUNIT" "${skip_args[@]}" || { [ "$status" != 0 ] || status=1; }
exit "$status"
