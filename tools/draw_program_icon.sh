#!/bin/sh
# Renders the program's icon, installation/desktop/tarncps.svg (drawn by hand),
# into the fixed sizes that are installed beside it and that the program
# carries as its window icon:
#   installation/desktop/tarncps-48.png    48 x 48
#   installation/desktop/tarncps-256.png  256 x 256  (also :/bitmaps/tarncps.png)
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
# Usage: tools/draw_program_icon.sh [output-dir]
set -eu

here=$(dirname "$0")/../installation/desktop
out=${1:-"$here"}
for size in 48 256; do
  rsvg-convert -w $size -h $size "$here/tarncps.svg" -o "$out/tarncps-$size.png.tmp"
  # the date chunks are left out so that a redraw gives the same file
  convert "$out/tarncps-$size.png.tmp" -define png:exclude-chunks=date,time -strip "PNG32:$out/tarncps-$size.png"
  rm -f "$out/tarncps-$size.png.tmp"
done
