#!/bin/sh
# Draws the icon strip of the navigation tree, src/app/resources/tree.png:
# eleven 25 x 20 pictures side by side on a transparent ground (8-bit RGBA),
# picture i at x = 25 * i.
#
#   image  shows                      used for
#   0      handheld radio             the root (the profile)
#   1      sliders                    general settings
#   2      speaker                    audio settings
#   3      programmable keys          buttons
#   4      radio wave                 RF frequency table
#   5      list of channels           channels
#   6      green channel badge        an enabled channel
#   7      list with a loop arrow     a scan list
#   8      "PL" over a sine tone      customised PL codes
#   9      "DPL" over a square wave   customised DPL codes
#   10     grey, crossed-out badge    a disabled channel
#
# The tree takes its icons 0-5 from images 0-5, and makes one icon per channel
# position from image 6 or 10 with the position's number (1-19) drawn on it,
# right-aligned near the right edge in a 12-pixel font; the scan list, PL and
# DPL icons are images 7, 8 and 9.  So the two badges keep x 8-23 plain and
# light for a number of up to two digits: their own mark stays at the left.
#
# Needs ImageMagick's convert.  Usage: tools/draw_tree_pictures.sh [output-dir]
set -eu

out=${1:-"$(dirname "$0")/../src/app/resources"}
font=DejaVu-Sans-Bold

body='#3b3f45'      # the radio, as in the radio pictures
edge='#1f2226'
face='#4a4f57'
display='#9fc48e'
key='#6c737d'
prog='#e08a1e'      # programmable buttons, as in the radio pictures
line='#4f5964'
blue='#2a6fc9'
blue_edge='#184a8c'
purple='#7a3fb0'
badge='#cdeec3'
badge_edge='#3f8a3a'
led='#2fa02f'
led_edge='#1e6a1e'
grey='#e2e2e2'
grey_edge='#8c8c8c'
red='#d62828'

start() {
  echo "stroke-antialias 0 stroke-width 1"
}

radio() {
  start
  cat <<EOF
fill $edge stroke none rectangle 10,0 11,5
fill $edge rectangle 14,2 16,4
fill $prog rectangle 6,8 7,12
fill $body stroke $edge roundrectangle 8,4 17,19 2,2
fill $display stroke none rectangle 10,6 15,9
fill $key rectangle 10,12 15,12 rectangle 10,14 15,14 rectangle 10,16 15,16
EOF
}

sliders() {
  start
  cat <<EOF
fill $line stroke none rectangle 3,4 21,4 rectangle 3,10 21,10 rectangle 3,16 21,16
fill $blue stroke $blue_edge rectangle 7,2 9,6 rectangle 15,8 17,12 rectangle 10,14 12,18
EOF
}

speaker() {
  cat <<EOF
stroke-antialias 0 stroke-width 1
fill $body stroke $edge rectangle 3,7 7,12
fill $key polygon 7,7 12,2 12,17 7,12
stroke-antialias 1 fill none stroke $blue stroke-width 1.6 stroke-linecap round
path 'M 15,6.5 Q 17.5,9.5 15,12.5'
path 'M 18,3.5 Q 22.5,9.5 18,15.5'
EOF
}

keys() {
  start
  cat <<EOF
fill $face stroke $edge roundrectangle 2,1 22,18 3,3
fill $prog stroke $edge roundrectangle 5,4 11,8 1,1 roundrectangle 13,4 19,8 1,1
roundrectangle 5,11 11,15 1,1
fill $key roundrectangle 13,11 19,15 1,1
EOF
}

wave() {
  cat <<EOF
stroke-antialias 0 stroke-width 1
fill none stroke '#a0a8b0' line 1,10 23,10
stroke-antialias 1 stroke $blue stroke-width 2 stroke-linecap round
path 'M 2,10 C 4,2 6,2 7.5,10 C 9,18 11,18 12.5,10 C 14,2 16,2 17.5,10 C 19,18 21,18 23,10'
EOF
}

# A small channel badge and a line of text, as one row of a list.
list_row() {
  cat <<EOF
fill $badge stroke $badge_edge rectangle $1,$2 $(($1 + 5)),$(($2 + 4))
fill $led stroke none rectangle $(($1 + 2)),$(($2 + 2)) $(($1 + 3)),$(($2 + 2))
fill $line rectangle $(($1 + 8)),$(($2 + 2)) $(($1 + $3)),$(($2 + 2))
EOF
}

channels() {
  start
  list_row 2 1 19
  list_row 2 8 16
  list_row 2 15 19
}

channel() {
  start
  cat <<EOF
fill $badge stroke $badge_edge roundrectangle 0,2 24,17 3,3
stroke-antialias 1 fill $led stroke $led_edge circle 4,9.5 4,7.6
EOF
}

disabled_channel() {
  start
  cat <<EOF
fill $grey stroke $grey_edge roundrectangle 0,2 24,17 3,3
stroke-antialias 1 fill none stroke $red stroke-width 1.6 stroke-linecap round
line 2.5,8 5.5,11 line 5.5,8 2.5,11
EOF
}

scan_list() {
  start
  list_row 1 1 12
  list_row 1 8 12
  list_row 1 15 12
  cat <<EOF
stroke-antialias 1 fill none stroke $led_edge stroke-width 1.6
arc 15,6 23,14 -30,255
fill $led_edge stroke none polygon 21.6,5.6 18.2,8.8 17.4,3.4
EOF
}

# Letters over a tone: a customised code.
code_tag() {
  cat <<EOF
stroke-antialias 1 fill $1 stroke none font $font font-size 10 gravity north text 0,-1 '$2'
gravity northwest
EOF
}

pl_code() {
  code_tag $blue PL
  cat <<EOF
fill none stroke $blue stroke-width 1.4 stroke-linecap round
path 'M 3,15 C 5,11 7,11 8,15 C 9,19 11,19 12.5,15 C 14,11 16,11 17,15 C 18,19 20,19 22,15'
EOF
}

dpl_code() {
  code_tag $purple DPL
  cat <<EOF
stroke-antialias 0 fill none stroke $purple stroke-width 1
polyline 2,17 5,17 5,13 9,13 9,17 11,17 11,13 13,13 13,17 17,17 17,13 20,13 20,17 22,17
EOF
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cells=""
n=0
for picture in radio sliders speaker keys wave channels channel scan_list pl_code dpl_code disabled_channel; do
  "$picture" >"$tmp/$n.mvg"
  convert -size 25x20 xc:none -draw "$(cat "$tmp/$n.mvg")" "PNG32:$tmp/$n.png"
  cells="$cells $tmp/$n.png"
  n=$((n + 1))
done

# shellcheck disable=SC2086  # the cell list is split on purpose
# the date chunks are left out so that a redraw gives the same file
convert $cells +append -define png:exclude-chunks=date,time -strip "PNG32:$out/tree.png"
