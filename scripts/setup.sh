#!/usr/bin/env bash
# Installs every Debian package the build, the application and the test suite need
# (fonts-wqy-microhei draws the Chinese, Japanese and Korean catalogues' texts).
# Idempotent: when everything is present it only runs dpkg-query and returns.
# Runs apt-get directly as root and through sudo otherwise. Quiet: one line per
# step; apt-get's own output goes to a log file (ORV_SETUP_LOG, default
# setup.log in the build folder), which is shown when a step fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins
  qt6-svg-dev qt6-websockets-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-multimedia-dev qt6-5compat-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n
  libqt6opengl6-dev libqt6svg6 libgl-dev
  libhidapi-dev libusb-1.0-0-dev libudev-dev
  libmagick++-dev qtkeychain-qt6-dev libturbojpeg0-dev zlib1g-dev
  libx11-dev libxtst-dev libxcb1-dev libxcb-xtest0-dev libxcb-keysyms1-dev libxcb-xkb-dev libxkbcommon-x11-dev
  x11-xkb-utils x11-xserver-utils openbox xdg-utils desktop-file-utils libglib2.0-bin file
  zip unzip xvfb xauth gnome-keyring dbus dbus-x11 libsecret-tools python3
  libasound2-dev alsa-utils
  fonts-wqy-microhei
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

LOG="${ORV_SETUP_LOG:-${ORV_BUILD_DIR:-$ROOT/build}/setup.log}"
mkdir -p "$(dirname "$LOG")"
: > "$LOG"

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "setup: ${#missing[@]} packages are missing and installing them needs root or sudo:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

step() {
  local what="$1"; shift
  echo "setup: $what"
  if ! "$@" >> "$LOG" 2>&1; then
    echo "setup: failed: $what (last lines of $LOG below)" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
}

echo "setup: ${#missing[@]} packages to install (${missing[*]}); apt-get's output goes to $LOG"
step "updating the package lists" "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
step "installing the packages" "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: done"
