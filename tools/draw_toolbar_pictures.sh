#!/bin/sh
# Draws the pictures of the main window's toolbar into src/app/resources:
#   toolbar.png           the normal (and hot) pictures
#   toolbar_disabled.png  the same pictures greyed, for disabled buttons
# Each is one strip of fourteen 17 x 17 pictures side by side, in the order of
# the buttons: New, Open, Save, Undo, Redo, Add, Delete, Cut, Copy, Paste,
# Read, Write, Report, About.  The main window cuts picture i from x = 17 * i.
#
# The pictures are drawn pixel by pixel on a transparent ground (8-bit RGBA):
# straight edges sit on whole pixels with stroke antialiasing off so they stay
# sharp at this size; only round shapes are smoothed.
#
# Needs ImageMagick's convert.  Usage: tools/draw_toolbar_pictures.sh [output-dir]
set -eu

out=${1:-"$(dirname "$0")/../src/app/resources"}

line='#4f5964'      # outlines of pages and the monitor
paper='#ffffff'
fold='#d5dbe2'
text='#7b93b3'      # lines of writing on pages
folder='#e2a72e'
folder_front='#f8d06c'
folder_edge='#8c5f0e'
disk='#3468b8'
disk_edge='#1b3766'
metal='#cfd6de'
badge='#c4e8b6'     # a channel, as in the navigation tree
badge_edge='#3f8a3a'
led='#2fa02f'
plus='#1f9a2a'
red='#d62828'
red_edge='#7e1010'
body='#3b3f45'      # the radio, as in the radio pictures
edge='#1f2226'
display='#9fc48e'
screen='#6fa8dc'
blade='#7d8a98'     # scissors
handle='#c62828'
read='#1c9a2c'      # radio to computer
write='#d9480f'     # computer to radio
info='#2a6fc9'
turn='#2f8fd0'      # undo and redo
turn_edge='#174f80'
info_edge='#184a8c'

# Every picture starts with sharp strokes of width 1.
start() {
  echo "stroke-antialias 0 stroke-width 1"
}

new() {
  start
  cat <<EOF
fill $paper stroke $line polygon 3,1 10,1 14,5 14,15 3,15
fill $fold polygon 10,1 10,5 14,5
EOF
}

open() {
  start
  cat <<EOF
fill $folder stroke $folder_edge polygon 1,3 6,3 7,5 13,5 13,14 1,14
fill $folder_front polygon 1,14 4,8 16,8 13,14
EOF
}

save() {
  start
  cat <<EOF
fill $disk stroke $disk_edge polygon 1,1 14,1 15,2 15,15 1,15
fill $metal stroke none rectangle 4,2 11,6
fill $disk_edge rectangle 8,3 9,5
fill $paper rectangle 3,9 13,14
fill $text rectangle 5,11 11,11
EOF
}

# A curved arrow: a stroke with a darker rim, the head a filled triangle.
# Undo turns back to the left; redo is its mirror image, drawn flopped.
undo() {
  cat <<EOF
stroke-antialias 1 fill none stroke-linecap round
stroke $turn_edge stroke-width 3.6 path 'M 13.5,14.5 C 15,7.5 10.5,5.5 6,5.5'
stroke $turn stroke-width 2 path 'M 13.5,14.5 C 15,7.5 10.5,5.5 6,5.5'
fill $turn stroke $turn_edge stroke-width 1 polygon 0.8,5.5 7,0.8 7,10.2
EOF
}

add() {
  start
  cat <<EOF
fill $badge stroke $badge_edge roundrectangle 0,7 12,15 2,2
stroke-antialias 1 fill $led stroke none circle 3.5,11 3.5,9.6
stroke-antialias 0 fill $badge_edge rectangle 7,10 10,11
fill $paper rectangle 11,0 15,8 rectangle 9,2 16,6
fill $plus rectangle 12,0 14,8 rectangle 9,3 16,5
EOF
}

delete() {
  cat <<EOF
stroke-antialias 1 fill none stroke-linecap round
stroke $red_edge stroke-width 4.2 line 4,4 12,12 line 12,4 4,12
stroke $red stroke-width 2.4 line 4,4 12,12 line 12,4 4,12
EOF
}

cut() {
  cat <<EOF
stroke-antialias 1 fill none stroke-linecap round
stroke $blade stroke-width 1.7 line 6,10 11,0.5 line 10,10 5,0.5
stroke $handle stroke-width 1.8 circle 4.5,13 4.5,10.9 circle 11.5,13 11.5,10.9
fill $edge stroke none circle 8,6.5 8,7.4
EOF
}

copy() {
  start
  cat <<EOF
fill $paper stroke $line rectangle 1,1 9,11
fill $text stroke none rectangle 3,3 7,3 rectangle 3,5 7,5 rectangle 3,7 5,7
fill $paper stroke $line rectangle 6,5 15,15
fill $text stroke none rectangle 8,7 13,7 rectangle 8,9 13,9 rectangle 8,11 13,11 rectangle 8,13 11,13
EOF
}

paste() {
  start
  cat <<EOF
fill '#b47b3c' stroke '#6a4618' roundrectangle 2,2 14,16 1,1
fill $paper stroke none rectangle 4,4 12,14
fill $text rectangle 5,7 11,7 rectangle 5,9 11,9 rectangle 5,11 9,11
fill $metal stroke $line rectangle 5,1 11,4
fill $line rectangle 7,0 9,1
EOF
}

# Radio on the left, computer on the right; the arrow between them.
radio_and_computer() {
  start
  cat <<EOF
stroke $edge line 2,0 2,4
fill $body stroke $edge roundrectangle 0,4 5,16 1,1
fill $display stroke none rectangle 1,6 4,8
fill '#6c737d' rectangle 1,11 4,11 rectangle 1,13 4,13
fill '#e4e8ec' stroke $line rectangle 10,2 16,10
fill $screen stroke none rectangle 11,3 15,9
fill $line rectangle 12,11 14,12 rectangle 10,13 16,13
EOF
}

read_radio() {
  radio_and_computer
  echo "fill $read stroke none rectangle 5,7 8,9 polygon 8,4 8,12 12,8"
}

write_radio() {
  radio_and_computer
  echo "fill $write stroke none rectangle 8,7 11,9 polygon 8,4 8,12 4,8"
}

report() {
  start
  cat <<EOF
fill $paper stroke $line rectangle 2,0 14,16
fill $info stroke none rectangle 4,2 12,3
fill $text rectangle 4,6 12,6 rectangle 4,8 12,8 rectangle 4,10 12,10 rectangle 4,12 9,12 rectangle 4,14 10,14
EOF
}

about() {
  cat <<EOF
stroke-antialias 1 fill $info stroke $info_edge stroke-width 1 circle 8,8 8,0.5
fill $paper stroke none circle 8,4.2 8,2.9
stroke-antialias 0 rectangle 7,7 9,13 rectangle 6,7 7,7 rectangle 6,13 10,13
EOF
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cells=""
n=0
for picture in new open save undo redo add delete cut copy paste read_radio write_radio report about; do
  case $picture in
    redo) draw=undo mirror=-flop ;;
    *) draw=$picture mirror= ;;
  esac
  "$draw" >"$tmp/$n.mvg"
  # shellcheck disable=SC2086  # no mirroring is no argument
  convert -size 17x17 xc:none -draw "$(cat "$tmp/$n.mvg")" $mirror "PNG32:$tmp/$n.png"
  cells="$cells $tmp/$n.png"
  n=$((n + 1))
done

# shellcheck disable=SC2086  # the cell list is split on purpose
convert $cells +append "PNG32:$tmp/toolbar.png"
# Disabled: the same shapes in light grey, a little see-through, the way a
# disabled control looks beside enabled ones.
convert "$tmp/toolbar.png" -colorspace Gray -colorspace sRGB \
  -channel RGB -fill white -colorize 45% -channel A -evaluate multiply 0.7 +channel \
  "PNG32:$tmp/toolbar_disabled.png"

# the date chunks are left out so that a redraw gives the same file
for name in toolbar toolbar_disabled; do
  convert "$tmp/$name.png" -define png:exclude-chunks=date,time -strip "PNG32:$out/$name.png"
done
