#!/usr/bin/env bash
# Draws the picture states' animated fixtures (draw_fixtures.py) and writes
# them as GIFs into testing/screenshots/images, through the illustrations'
# own svgframes (Qt's SVG renderer, ImageMagick's C++ interface for the GIFs).
# Run by hand after changing a drawing; the written pictures are committed.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
IMAGES="$(cd "$HERE/.." && pwd)"
ROOT="$(cd "$IMAGES/../../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2046
g++ -O1 -fPIC -o "$work/svgframes" "$ROOT/app/resources/images/sources/svgframes.cpp" \
  $(pkg-config --cflags --libs Magick++ Qt6Svg Qt6Gui)
python3 "$HERE/draw_fixtures.py" "$work/frames"
while read -r name delay count; do
  frames=()
  for ((i = 0; i < count; i++)); do frames+=("$work/frames/$name/$i.svg"); done
  "$work/svgframes" "$IMAGES/$name" "$delay" "${frames[@]}"
  echo "$name ($count frames)"
done < "$work/frames/list.txt"
