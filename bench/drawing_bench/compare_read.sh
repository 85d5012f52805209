#!/usr/bin/env bash
# Reads the same DXF files with drawing-bench and with ezdxf in one run and prints the times,
# peak memory and the speed ratio. Usage: compare_read.sh [drawing-bench binary] FILE...
# The 400,000-entity drawing: bench/drawing_bench/make_bench_drawings.sh writes /tmp/big400k.dxf (and .dwg).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${DRAWING_BENCH:-$here/../../build/bin/drawing-bench}"
for file in "$@"; do
  ours="$("$bench" read "$file")"
  theirs="$(/usr/bin/python3 "$here/ezdxf_read.py" "$file")"
  /usr/bin/python3 - "$file" "$ours" "$theirs" <<'PY'
import json, os, sys
path, ours, theirs = sys.argv[1], json.loads(sys.argv[2]), json.loads(sys.argv[3])
size_kb = os.path.getsize(path) / 1024
same = all(ours.get(k) == theirs.get(k) for k in ("modelspace", "paperspace", "blocks"))
print(f"{os.path.basename(path)}: {size_kb / 1024:.1f} MB")
print(f"  drawing-bench: {ours['ms']:9.1f} ms  peak {ours['peak_kb'] / 1024:7.1f} MB ({ours['peak_kb'] / size_kb:.2f}x file)")
print(f"  ezdxf:         {theirs['ms']:9.1f} ms  peak {theirs['peak_kb'] / 1024:7.1f} MB")
print(f"  speed ratio:   {theirs['ms'] / ours['ms']:.1f}x   same entity counts: {same}")
PY
done
