#!/bin/sh
# Draws the dialogs' state images (normal, hover, pushed, disabled stacked top to bottom) from
# the SVG pictures beside this script, at twice their shown size for sharp 200 % displays.
# Run from anywhere: sh resources/viewer/image/source/make_dialog_images.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")
states() { # name, body (an SVG group drawn in colour %C on a background %B in a 20x20 box)
  name=$1 body=$2
  {
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="160" viewBox="0 0 20 80">'
    y=0
    for pair in "#8C8C8C:none" "#2F6FED:#EEF3FD" "#2357C4:#DCE6FB" "#C8C8C8:none"; do
      c=${pair%%:*} b=${pair#*:}
      echo "<g transform=\"translate(0 $y)\">"
      [ "$b" = none ] || echo "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" rx=\"3\" fill=\"$b\"/>"
      echo "$body" | sed "s/%C/$c/g"
      echo "</g>"
      y=$((y + 20))
    done
    echo '</svg>'
  } > "$here/$name.svg"
  rsvg-convert "$here/$name.svg" -o "$out/$name.png"
}
eye='<path d="M2.5 10 C5 5.5 15 5.5 17.5 10 C15 14.5 5 14.5 2.5 10 Z" fill="none" stroke="%C" stroke-width="1.4" stroke-linejoin="round"/><circle cx="10" cy="10" r="2.6" fill="%C"/>'
states btn_layer_show "$eye"
states btn_layer_hide '<path d="M2.5 10 C5 5.5 15 5.5 17.5 10 C15 14.5 5 14.5 2.5 10 Z" fill="none" stroke="%C" stroke-width="1.4" stroke-linejoin="round" opacity="0.55"/><circle cx="10" cy="10" r="2.6" fill="%C" opacity="0.55"/><line x1="4" y1="16" x2="16" y2="4" stroke="%C" stroke-width="1.6" stroke-linecap="round"/>'
states btn_font_bold '<text x="10" y="15" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="14" fill="%C">B</text>'
states btn_font_color '<text x="10" y="12.5" text-anchor="middle" font-family="DejaVu Sans" font-size="12" fill="%C">A</text>'
# The caption's head picture of a signed-in user (24 x 24 shown).
rsvg-convert "$here/caption_head.svg" -o "$out/caption_head.png"
