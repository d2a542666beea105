#!/usr/bin/env bash
# Draws the Spotify plug-in's pictures (draw_icons.py) into the images folders:
# the menu pictures, the key faces and the warning picture as PNG (the
# animated key faces as GIF) through the application's
# svgframes (Qt's SVG renderer), the layout previews and the authorisation
# pictures as SVG. Run by hand after changing a
# drawing; the written pictures are committed.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
IMAGES="$(cd "$HERE/.." && pwd)"
ROOT="$(cd "$IMAGES/../../../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2046
g++ -O1 -fPIC -o "$work/svgframes" "$ROOT/app/resources/images/sources/svgframes.cpp" $(pkg-config --cflags --libs Magick++ Qt6Svg Qt6Gui)
python3 "$HERE/draw_icons.py" "$work/svg"
# The dialogs' pictures go to the shared folder's images (the application
# compiles the dialogs too).
DIALOGS="$ROOT/plugins/spotify/shared/dialogs/images"
for f in "$work"/svg/*.svg; do
  name="$(basename "$f" .svg)"
  case "$name" in
    *multi_layout*) cp "$f" "$IMAGES/$name.svg" ;;
    img_spotify_authorize_*) cp "$f" "$DIALOGS/$name.svg" ;;
    img_warning_delete) "$work/svgframes" "$DIALOGS/$name.png" 0 "$f" ;;
    *) "$work/svgframes" "$IMAGES/$name.png" 0 "$f" ;;
  esac
  echo "$name"
done
# The animated key faces: one GIF of the frames in gif/<name>/.
for d in "$work"/svg/gif/*/; do
  name="$(basename "$d")"
  # shellcheck disable=SC2046
  "$work/svgframes" "$IMAGES/$name.gif" 60 $(ls "$d"*.svg | sort -V)
  echo "$name.gif"
done
