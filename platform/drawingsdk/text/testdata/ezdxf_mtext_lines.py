"""Reads DXF files with ezdxf, breaks each model-space MTEXT into single-line words with ezdxf's
own text layout and prints, per MTEXT, a JSON line with its width and its lines from the top:
each line's left end, right end, number of words (world x) and baseline (world y)."""
import json
import sys

import ezdxf
from ezdxf import bbox
from ezdxf.addons import MTextExplode

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    msp = doc.modelspace()
    for mtext in list(msp.query("MTEXT")):
        width = mtext.dxf.width
        with MTextExplode(msp) as explode:
            explode.explode(mtext)
        lines = {}
        for word in msp.query("TEXT"):
            box = bbox.extents([word])
            y = round(word.dxf.insert.y, 3)
            left, right, count = lines.get(y, (1e300, -1e300, 0))
            lines[y] = (min(left, word.dxf.insert.x), max(right, box.extmax.x), count + 1)
            word.destroy()
        print(json.dumps({"file": path, "width": width,
                          "lines": [list(lines[y]) + [y] for y in sorted(lines, reverse=True)]}))
