#!/usr/bin/env bash
# Writes the benchmark drawing (400,000 mixed entities, seed 1) as DXF and, through our own
# writer, as AC1015 DWG. Usage: make_bench_drawings.sh [OUT_FOLDER] (default: /tmp)
# Needs a built drawing-bench (DRAWING_BENCH overrides where it is).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${DRAWING_BENCH:-$here/../../build/bin/drawing-bench}"
out="${1:-/tmp}"
mkdir -p "$out"
/usr/bin/python3 "$here/make_big_dxf.py" 400000 "$out/big400k.dxf"
"$bench" convert "$out/big400k.dxf" "$out/big400k.dwg" --type dwg --version AC1015
