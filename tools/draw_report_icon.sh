#!/bin/sh
# Draws the picture of the report list's items into src/app/resources:
#   report.png  25 x 20, on a transparent ground (8-bit RGBA): a printed page
#   with a heading band and lines of writing, a second page behind it
# Straight edges sit on whole pixels (stroke antialiasing off), in the colours
# of the toolbar's Report picture.
#
# Needs ImageMagick's convert.  Usage: tools/draw_report_icon.sh [output-dir]
set -eu

out=${1:-"$(dirname "$0")/../src/app/resources"}

line='#4f5964'
paper='#ffffff'
shade='#e3e8ee'
band='#3468b8'
text='#7b93b3'

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 25x20 xc:none -draw "stroke-antialias 0 stroke-width 1
fill $shade stroke $line rectangle 9,0 21,16
fill $paper stroke $line rectangle 5,3 17,19
fill $band stroke none rectangle 7,5 15,6
fill $text rectangle 7,9 15,9 rectangle 7,11 15,11 rectangle 7,13 13,13 rectangle 7,15 14,15 rectangle 7,17 11,17" \
  "PNG32:$tmp/report.png"
# the date chunks are left out so that a redraw gives the same file
convert "$tmp/report.png" -define png:exclude-chunks=date,time -strip "PNG32:$out/report.png"
