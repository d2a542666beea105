#!/usr/bin/env bash
# Draws the illustrations (draw_pictures.py) and writes them into the images
# folders under the names the pages load: GIFs and PNGs through svgframes
# (Qt's SVG renderer, and ImageMagick's C++ interface for the GIFs), SVGs as
# drawn.
# Run by hand after changing a drawing; the written pictures are committed.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
IMAGES="$(cd "$HERE/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2046
g++ -O1 -fPIC -o "$work/svgframes" "$HERE/svgframes.cpp" $(pkg-config --cflags --libs Magick++ Qt6Svg Qt6Gui)
python3 "$HERE/draw_pictures.py" "$work/frames"
ROOT="$(cd "$IMAGES/../../.." && pwd)"
while read -r name delay count; do
  # A picture another area keeps in its own images folder is written there.
  target="$(find "$ROOT/app" -path "*/images/$name" -not -path "$IMAGES/*" | head -n 1)"
  target="${target:-$IMAGES/$name}"
  frames=()
  for ((i = 0; i < count; i++)); do frames+=("$work/frames/$name/$i.svg"); done
  case "$name" in
    *.svg) cp "${frames[0]}" "$target" ;;
    *) "$work/svgframes" "$target" "$delay" "${frames[@]}" ;;
  esac
  echo "$name ($count frames)"
done < "$work/frames/list.txt"
