#!/usr/bin/env bash
# Renders the toolbar pictures from their drawings in svg/ as PNG files of
# 16, 24, 32 and 48 pixels (NAME-SIZE.png), so that the toolbar has a sharp
# picture at every scale. Needs rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for drawing in svg/*.svg; do
  name=$(basename "$drawing" .svg)
  for size in 16 24 32 48; do
    rsvg-convert -w "$size" -h "$size" "$drawing" -o "$name-$size.png"
  done
done
