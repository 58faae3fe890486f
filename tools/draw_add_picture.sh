#!/bin/sh
# Draws the picture of the channels form's Add button into src/app/resources:
#   add.png  a green plus, 16 x 16, on a transparent ground (8-bit RGBA)
# The plus is the one of the toolbar's Add picture, grown to the button's
# icon size: straight edges on whole pixels, stroke antialiasing off.  A
# disabled button greys the same picture itself.
#
# Needs ImageMagick's convert.  Usage: tools/draw_add_picture.sh [output-dir]
set -eu

out=${1:-"$(dirname "$0")/../src/app/resources"}

plus='#1f9a2a'
plus_edge='#11621a'
shine='#58c862'

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The outline first, one pixel round the arms; then the arms; then a lighter
# line along the top and left of each arm.
convert -size 16x16 xc:none -draw "stroke-antialias 0 stroke-width 1
fill $plus_edge stroke none
polygon 5,1 10,1 10,5 14,5 14,10 10,10 10,14 5,14 5,10 1,10 1,5 5,5
fill $plus
rectangle 6,2 9,13 rectangle 2,6 13,9
fill $shine
rectangle 6,2 9,2 rectangle 6,2 6,5 rectangle 2,6 5,6 rectangle 2,6 2,9 rectangle 10,6 13,6" "PNG32:$tmp/add.png"
# the date chunks are left out so that a redraw gives the same file
convert "$tmp/add.png" -define png:exclude-chunks=date,time -strip "PNG32:$out/add.png"
