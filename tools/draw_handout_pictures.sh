#!/bin/sh
# Draws the pictures of the customer handout into installation/Report, where
# they lie beside the report file:
#   HandoutHeader.jpg, HandoutFooter.jpg  the left ends of the bands across
#                 the top and bottom (the handout carries their navy on)
#   Rotary.jpg    front view of a rotary model with its controls numbered 1-11
#   Display.jpg   front view of a model with display, controls numbered 1-10
#   1.jpg ... 11.jpg  the number badges the handout puts before each control
# The numbers on the radios are those of the handout's lists (Handout.xsl):
# rotary 1 knob, 2 channel selector, 3 LED, 4 PTT, 5 SB1, 6 SB2, 7-9 A, B, C,
# 10 microphone, 11 accessory jack; display 1 knob, 2 LED, 3 PTT, 4 SB1,
# 5 SB2, 6-8 A, B, C, 9 menu, 10 up and down. The buttons stand where the
# buttons form's pictures (installation/lib/Radio*.png) show them: A upper
# right, B lower left, C lower right; on the display model the menu key left
# and the up and down keys between them.
# The pictures carry no words, so the handout needs them in one language only.
# Needs ImageMagick's convert.  Usage: tools/draw_handout_pictures.sh [output-dir]
set -eu

out=${1:-"$(dirname "$0")/../installation/Report"}
mkdir -p "$out"
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT
font=DejaVu-Sans-Bold

navy='#123a63'
sky='#2f7fc1'
body='#3b3f45'
edge='#1f2226'
face='#4a4f57'
key='#6c737d'
prog='#e08a1e'
badge='#123a63'

# jpeg OUT ARGS...: convert ARGS into the picture OUT.
jpeg() { target=$1; shift; convert "$@" -strip -quality 90 -sampling-factor 4:4:4 "$target"; }

# The bands: light blue on the left, with three radio arcs on the header,
# darkening to the navy that the handout's band cells carry on across the
# page, so that a band of any width has no seam.
jpeg "$out/HandoutHeader.jpg" -size 110x420 gradient:"$sky"-"$navy" -rotate 270 \
  -background "$navy" -extent 700x110 \
  -fill none -stroke white -strokewidth 6 \
  -draw "arc 20,15 100,95 300,420" -draw "arc 0,0 120,110 300,420" \
  -fill white -stroke none -draw "circle 60,55 66,55" \
  -fill '#ffffff30' -draw "rectangle 150,92 400,96"
jpeg "$out/HandoutFooter.jpg" -size 36x420 gradient:"$sky"-"$navy" -rotate 270 \
  -background "$navy" -extent 700x36 \
  -fill '#ffffff40' -draw "rectangle 20,16 400,19"

# A number badge: white number in a navy disc on white.
badge() {
  jpeg "$3" -size 48x48 xc:white -fill "$badge" -draw "circle 24,24 24,2" \
    -fill white -font "$font" -pointsize "$2" -gravity center -annotate +0+1 "$1"
}
for n in 1 2 3 4 5 6 7 8 9 10 11; do
  size=26; [ "$n" -ge 10 ] && size=21
  badge "$n" "$size" "$out/$n.jpg"
done

# Numbered callout: a line from the part to a small badge in the margin.
callout() { # x y bx by n
  printf "stroke '#8a8a8a' stroke-width 2 line %s,%s %s,%s\n" "$1" "$2" "$3" "$4"
  printf "stroke none fill '%s' circle %s,%s %s,%s\n" "$badge" "$3" "$4" "$(($3 + 17))" "$4"
}
numbers() { # lines of "bx by n"
  while read -r bx by n; do
    printf "text %s,%s '%s'\n" "$((bx - (n >= 10 ? 12 : 7)))" "$((by + 8))" "$n"
  done
}

radio_common() {
  cat <<EOF
stroke $edge stroke-width 2
fill $edge roundrectangle 182,20 202,150 9,9
fill $edge roundrectangle 252,90 288,150 5,5
fill $body roundrectangle 140,140 320,830 26,26
fill $edge roundrectangle 122,230 142,330 5,5
fill $prog roundrectangle 124,350 142,400 5,5
fill $prog roundrectangle 124,415 142,465 5,5
fill $face stroke '#2b2e33' roundrectangle 158,170 302,800 16,16
fill '#2a2d31' stroke none roundrectangle 316,200 328,790 5,5
EOF
}

grille() { # y0 y1
  y=$1
  while [ "$y" -le "$2" ]; do
    printf "stroke '#2b2e33' stroke-width 4 line 180,%s 280,%s\n" "$y" "$y"
    y=$((y + 14))
  done
}

draw_radio() { # name extra-parts callouts(x y bx by n ...)
  name=$1; parts=$2; marks=$3
  {
    radio_common
    printf '%s\n' "$parts"
    echo "$marks" | while read -r x y bx by n; do callout "$x" "$y" "$bx" "$by"; done
    echo "fill white stroke none font $font font-size 20"
    echo "$marks" | while read -r x y bx by n; do echo "$bx $by $n"; done | numbers
  } > "$scratch"
  jpeg "$out/$name" -size 440x880 xc:white -draw "$(cat "$scratch")"
}

rotary_parts="$(cat <<EOF
fill $edge stroke $edge roundrectangle 224,96 244,150 4,4
fill '#d23b3b' stroke none circle 214,186 220,186
fill $prog stroke $edge stroke-width 2 roundrectangle 234,560 280,595 8,8
fill $prog roundrectangle 180,615 226,650 8,8
fill $prog roundrectangle 234,615 280,650 8,8
fill '#9aa0a8' stroke none circle 300,760 306,760
$(grille 230 520)
EOF
)"
rotary_marks="270 110 400 60 1
234 110 60 60 2
214 186 60 150 3
132 280 50 280 4
133 375 50 375 5
133 440 50 440 6
257 577 400 560 7
186 632 50 632 8
257 640 400 650 9
230 700 400 740 10
322 500 400 460 11"
draw_radio Rotary.jpg "$rotary_parts" "$rotary_marks"

display_parts="$(cat <<EOF
fill '#d23b3b' stroke none circle 230,186 236,186
fill '#9fc4a6' stroke '#2b2e33' stroke-width 2 roundrectangle 176,210 284,290 6,6
fill $key stroke $edge stroke-width 2 roundrectangle 180,310 212,345 8,8
fill $key polygon 230,314 244,340 216,340
fill $prog roundrectangle 248,310 280,345 8,8
fill $prog roundrectangle 180,355 212,390 8,8
fill $key polygon 230,386 244,360 216,360
fill $prog roundrectangle 248,355 280,390 8,8
fill $key roundrectangle 180,413 212,433 6,6
fill $key roundrectangle 216,413 244,433 6,6
fill $key roundrectangle 248,413 280,433 6,6
fill $key roundrectangle 180,440 212,460 6,6
fill $key roundrectangle 216,440 244,460 6,6
fill $key roundrectangle 248,440 280,460 6,6
$(grille 520 770)
EOF
)"
display_marks="270 110 400 60 1
230 186 60 150 2
132 280 50 280 3
133 375 50 375 4
133 440 50 440 5
264 327 400 310 6
186 380 60 640 7
264 372 400 380 8
196 310 400 250 9
230 388 400 470 10"
draw_radio Display.jpg "$display_parts" "$display_marks"
