"""Reads DXF files with ezdxf and prints, per model-space MTEXT, a JSON line with its insertion
point, its text direction and the box ezdxf's text layout gives it (world x and y)."""
import json
import sys

import ezdxf
from ezdxf import bbox

for path in sys.argv[1:]:
    for mtext in ezdxf.readfile(path).modelspace().query("MTEXT"):
        box = bbox.extents([mtext])
        print(json.dumps({"file": path, "insert": list(mtext.dxf.insert)[:2],
                          "direction": list(mtext.get_text_direction())[:2],
                          "box": [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]}))
