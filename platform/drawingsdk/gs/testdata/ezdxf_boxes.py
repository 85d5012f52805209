"""Reads DXF files with ezdxf and prints, per model-space entity, a JSON line with its type and
the box ezdxf gives it in world x and y."""
import json
import sys

import ezdxf
from ezdxf import bbox

for path in sys.argv[1:]:
    for entity in ezdxf.readfile(path).modelspace():
        box = bbox.extents([entity])
        print(json.dumps({"file": path, "type": entity.dxftype(),
                          "box": [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y]}))
