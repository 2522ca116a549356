#!/usr/bin/env bash
# Renders the program's icon, dist/ordinex.svg, to the PNG sizes the package installs
# (dist/icons/{size}/ordinex.png). Run it after changing the SVG and commit the PNGs; the
# package test checks that they still match the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 48 128; do
  mkdir -p "dist/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" dist/ordinex.svg -o "dist/icons/${size}x${size}/ordinex.png"
done
echo "render_icons: dist/icons/48x48/ordinex.png dist/icons/128x128/ordinex.png"
