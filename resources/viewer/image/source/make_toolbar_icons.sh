#!/bin/sh
# Draws the viewer page's toolbar icons from the pictures below: each a 20x20 drawing in the
# colour %C, written as an image list of four states (normal, hover, pushed, disabled) stacked
# top to bottom, at twice the shown size for sharp 200 % displays. The zoom pictures are the
# zoom button itself and carry its hover and pushed background.
# Run from anywhere: sh resources/viewer/image/source/make_toolbar_icons.sh
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")
# name, body, background (yes: hover and pushed states get a rounded background)
icon() {
  name=$1 body=$2 back=${3:-no}
  {
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="160" viewBox="0 0 20 80">'
    y=0
    for pair in "#3B4250:none" "#2F6FED:#EEF3FD" "#2357C4:#DCE6FB" "#C3C8D0:none"; do
      c=${pair%%:*} b=${pair#*:}
      echo "<g transform=\"translate(0 $y)\" fill=\"none\" stroke=\"$c\" stroke-width=\"1.4\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
      [ "$back" = yes ] && [ "$b" != none ] && echo "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" rx=\"3\" fill=\"$b\" stroke=\"none\"/>"
      echo "$body" | sed "s/%C/$c/g"
      echo "</g>"
      y=$((y + 20))
    done
    echo '</svg>'
  } > "$here/ico_func_$name.svg"
  rsvg-convert "$here/ico_func_$name.svg" -o "$out/ico_func_$name.png"
}
lens='<circle cx="8.5" cy="8.5" r="5"/><path d="M12.2 12.2 L16.5 16.5" stroke-width="1.8"/>'
icon file '<path d="M5 2.5 H11.5 L15.5 6.5 V17.5 H5 Z"/><path d="M11.5 2.5 V6.5 H15.5"/><path d="M7.5 10 H13 M7.5 13 H13"/>'
icon open '<path d="M2.5 15.5 V4.5 H7.5 L9.5 6.5 H15.5 V8.5"/><path d="M2.5 15.5 L5 9 H18 L15.5 15.5 Z"/>'
icon save '<path d="M3.5 3.5 H14 L16.5 6 V16.5 H3.5 Z"/><path d="M6.5 3.5 V7.5 H12.5 V3.5"/><rect x="6.5" y="11" width="7" height="5.5"/>'
icon print '<path d="M6 7 V3 H14 V7"/><rect x="3" y="7" width="14" height="7" rx="1.5"/><path d="M6 11.5 H14 V17 H6 Z"/><circle cx="14.2" cy="9.3" r="0.4" fill="%C"/>'
icon scale_all '<path d="M3 7.5 V3 H7.5 M12.5 3 H17 V7.5 M17 12.5 V17 H12.5 M7.5 17 H3 V12.5"/><rect x="7" y="7" width="6" height="6" rx="0.5"/>' yes
icon scale_amplify "$lens"'<path d="M6.3 8.5 H10.7 M8.5 6.3 V10.7"/>' yes
icon scale_reduce "$lens"'<path d="M6.3 8.5 H10.7"/>' yes
icon translation '<path d="M10 2.5 V17.5 M2.5 10 H17.5"/><path d="M8 4.5 L10 2.5 L12 4.5 M8 15.5 L10 17.5 L12 15.5 M4.5 8 L2.5 10 L4.5 12 M15.5 8 L17.5 10 L15.5 12"/>'
icon layer '<path d="M10 3 L17.5 7 L10 11 L2.5 7 Z"/><path d="M4.5 10.1 L2.5 11.2 L10 15.2 L17.5 11.2 L15.5 10.1"/><path d="M4.5 13.6 L2.5 14.6 L10 18.5 L17.5 14.6 L15.5 13.6" opacity="0.55"/>'
icon rang '<path d="M2.5 12.5 L12.5 2.5 L17.5 7.5 L7.5 17.5 Z"/><path d="M5.5 9.5 L7.5 11.5 M8 7 L9.5 8.5 M10.5 4.5 L12.5 6.5"/>'
icon area '<path d="M3 15.5 L5 4.5 L15.5 3 L17 14 Z"/><path d="M6 12.5 L9.5 9 M8.5 14.5 L14 9 M6.5 8.5 L11 4.3" stroke-width="1.1"/>'
icon option_dim '<path d="M2.5 5 V11 M17.5 5 V11"/><path d="M2.5 8 H17.5"/><path d="M5 6.2 L2.8 8 L5 9.8 M15 6.2 L17.2 8 L15 9.8"/><path d="M5 15.5 H15"/>'
icon dim_scale '<path d="M3.5 6.5 L5.5 5 V15 M3.5 15 H7.5"/><circle cx="10" cy="8" r="0.5" fill="%C"/><circle cx="10" cy="12.5" r="0.5" fill="%C"/><path d="M12.5 6.5 L14.5 5 V15 M12.5 15 H16.5"/>'
icon section '<path d="M4.5 15.5 L15.5 4.5"/><circle cx="4" cy="16" r="1.6" fill="%C" stroke="none"/><circle cx="16" cy="4" r="1.6" fill="%C" stroke="none"/>'
icon rect '<rect x="3" y="5" width="14" height="10" rx="0.5"/>'
icon broken_line '<path d="M2.5 15.5 L7 6 L12 13 L17.5 4"/>'
icon free_line '<path d="M2.5 13 C4.5 5 7 5 8.5 10 C10 15 12.5 15 13.5 10 C14.5 6 16 5.5 17.5 7"/>'
icon circle '<circle cx="10" cy="10" r="6.5"/><circle cx="10" cy="10" r="0.6" fill="%C" stroke="none"/>'
icon text '<path d="M4 5.5 V3.5 H16 V5.5 M10 3.5 V16.5 M7.5 16.5 H12.5"/>'
icon delete '<path d="M3.5 5.5 H16.5 M8 5.5 V3.5 H12 V5.5"/><path d="M5 5.5 L6 17 H14 L15 5.5"/><path d="M8.5 8.5 V14 M11.5 8.5 V14"/>'
icon revoke '<path d="M6.5 4 L3 7.5 L6.5 11"/><path d="M3 7.5 H12 C14.8 7.5 16.5 9.5 16.5 12 C16.5 14.5 14.8 16.5 12 16.5 H8"/>'
icon redo '<path d="M13.5 4 L17 7.5 L13.5 11"/><path d="M17 7.5 H8 C5.2 7.5 3.5 9.5 3.5 12 C3.5 14.5 5.2 16.5 8 16.5 H12"/>'
icon search '<circle cx="8.5" cy="8.5" r="5.5"/><path d="M12.5 12.5 L17 17" stroke-width="1.8"/><path d="M6.3 6.3 H10.7 M8.5 6.3 V11"/>'
icon open_convert '<path d="M3.5 8 A6.5 6.5 0 0 1 15.5 6"/><path d="M16 2.5 L15.8 6.2 L12.2 5.8"/><path d="M16.5 12 A6.5 6.5 0 0 1 4.5 14"/><path d="M4 17.5 L4.2 13.8 L7.8 14.2"/>'
