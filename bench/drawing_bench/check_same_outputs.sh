#!/usr/bin/env bash
# Checks that two builds of drawing-bench give the same outputs for every test drawing: the
# JSON of `read` (timings and peak memory left out), the DXF each writes of it, and the pixels
# of its picture (decoded with Pillow, so PNG files written differently still compare equal).
# Usage: check_same_outputs.sh BEFORE_BENCH AFTER_BENCH [DRAWING_OR_FOLDER...]
# BEFORE_RENDER_ARGS / AFTER_RENDER_ARGS add arguments to either side's render (a build from
# before `render --redraw` existed painted its picture after a pan there and back: compare it
# with AFTER_RENDER_ARGS=--redraw).
# Without drawings: the shared sample drawings (../shared/samples beside the project) and the
# repository's testdata folders.
# Prints one line per difference and a summary; exits 1 when anything differs or a drawing's
# check did not run to its end.
set -uo pipefail
before="$1" after="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
if [ $# -eq 0 ]; then
  for folder in "$root/../shared/samples" "$root/testdata" "$root/platform/drawingsdk"; do
    [ -d "$folder" ] && set -- "$@" "$folder"
  done
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
find "$@" \( -iname '*.dwg' -o -iname '*.dxf' \) -not -path '*/build/*' -not -path '*/fuzz/*' | sort >"$work/list"

check_one() {
    local file="$1" work="$2" before="$3" after="$4" n
    n="$(echo "$file" | md5sum | cut -c1-12)"
    for side in before after; do
        local bench="$before" extra="${BEFORE_RENDER_ARGS:-}"
        [ "$side" = after ] && bench="$after" && extra="${AFTER_RENDER_ARGS:-}"
        timeout 120 "$bench" read "$file" 2>/dev/null |
            /usr/bin/python3 -c 'import json,sys
for l in sys.stdin:
    d=json.loads(l); d.pop("ms",None); d.pop("peak_kb",None); print(json.dumps(d,sort_keys=True))' >"$work/$n.$side.read"
        timeout 120 "$bench" convert "$file" "$work/$n.$side.dxf" --type dxf >/dev/null 2>&1
        timeout 120 "$bench" render "$file" --size 800x600 --out "$work/$n.$side.png" $extra >/dev/null 2>&1
    done
    cmp -s "$work/$n.before.read" "$work/$n.after.read" || echo "DIFF read: $file"
    cmp -s "$work/$n.before.dxf" "$work/$n.after.dxf" || echo "DIFF dxf: $file"
    if [ -e "$work/$n.before.png" ] || [ -e "$work/$n.after.png" ]; then
        /usr/bin/python3 - "$work/$n.before.png" "$work/$n.after.png" <<'PY' || echo "DIFF picture: $file"
import sys
from PIL import Image
try:
    a, b = (Image.open(p) for p in sys.argv[1:3])
    same = a.mode == b.mode and a.size == b.size and a.tobytes() == b.tobytes()
except OSError:
    same = False
sys.exit(0 if same else 1)
PY
    fi
    rm -f "$work/$n".*
    echo "$file" >>"$work/checked"
}
export -f check_one
xargs -a "$work/list" -d '\n' -P "${JOBS:-4}" -I{} bash -c 'check_one "$@"' _ {} "$work" "$before" "$after" |
    tee "$work/diffs"
# A check that was stopped partway (killed, out of memory) compared nothing: count only the
# drawings whose comparison ran to its end.
total=$(wc -l <"$work/list")
checked=$(cat "$work/checked" 2>/dev/null | wc -l)
if [ "$checked" -eq "$total" ]; then
    echo "$total drawings checked, $(wc -l <"$work/diffs") differences"
else
    echo "only $checked of $total drawings checked (the others' checks were stopped), $(wc -l <"$work/diffs") differences"
fi
[ "$checked" -eq "$total" ] && [ ! -s "$work/diffs" ]
