#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
APP="$BUILD/app/Orvane Corvalen"
if [ ! -x "$APP" ]; then
  echo "The application was not built: $APP is missing (see the build output above)." >&2
  exit 1
fi
exec "$APP" "$@"
