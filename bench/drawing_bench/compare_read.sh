#!/usr/bin/env bash
# Reads the same DXF files with drawing-bench and with ezdxf in one run and prints the times,
# peak memory and the speed ratio. Usage: [DRAWING_BENCH=binary] [RUNS=n] compare_read.sh FILE...
# The 400,000-entity drawing: bench/drawing_bench/make_bench_drawings.sh writes /tmp/big400k.dxf (and .dwg).
#
# Both readers find the file in the page cache: it is read through once before each of them,
# so that neither pays for the disk (the file may have left the cache since it was last read,
# and the reader that ran first would bring it back for the other). drawing-bench reads it
# RUNS times (default 3) and its median counts: a read of a few hundred milliseconds is at the
# mercy of a moment's load on a shared machine, where ezdxf's read of many seconds evens it out.
# Each of those runs starts after a pause, so that none reuses memory that the run before it had
# just given back: the machine takes freed memory back within a second or two, and a run
# straight after another would get its pages faster than ezdxf's run, or a first run, can.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${DRAWING_BENCH:-$here/../../build/bin/drawing-bench}"
runs="${RUNS:-3}"
for file in "$@"; do
  ours=()
  for ((run = 0; run < runs; ++run)); do
    cat -- "$file" >/dev/null
    sleep 2
    ours+=("$("$bench" read "$file")")
  done
  cat -- "$file" >/dev/null
  theirs="$(/usr/bin/python3 "$here/ezdxf_read.py" "$file")"
  /usr/bin/python3 - "$file" "$theirs" "${ours[@]}" <<'PY'
import json, os, statistics, sys
path, theirs, ours = sys.argv[1], json.loads(sys.argv[2]), [json.loads(a) for a in sys.argv[3:]]
size_kb = os.path.getsize(path) / 1024
keys = ("modelspace", "paperspace", "blocks")
same = all(run.get(k) == theirs.get(k) for run in ours for k in keys)
ms = statistics.median(run["ms"] for run in ours)
peak = max(run["peak_kb"] for run in ours)
each = ", ".join(f"{run['ms']:.1f}" for run in ours)
print(f"{os.path.basename(path)}: {size_kb / 1024:.1f} MB")
print(f"  drawing-bench: {ms:9.1f} ms  peak {peak / 1024:7.1f} MB ({peak / size_kb:.2f}x file)"
      f"  median of {len(ours)}: {each} ms")
print(f"  ezdxf:         {theirs['ms']:9.1f} ms  peak {theirs['peak_kb'] / 1024:7.1f} MB")
print(f"  speed ratio:   {theirs['ms'] / ms:.1f}x   same entity counts: {same}")
PY
done
