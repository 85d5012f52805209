"""Reads DXF files with ezdxf and prints, per model-space block reference, a JSON line with the
box in world x and y of the curves of its block (and of the blocks it references), each curve
flattened finely and carried through the references' transforms as ezdxf composes them."""
import json
import sys

import ezdxf
from ezdxf import path
from ezdxf.math import Matrix44

FLATTENING = 1e-5


def points(entity):
    if entity.dxftype() in ("LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE"):
        return path.make_path(entity).flattening(FLATTENING)
    return []


def walk(doc, block, matrix, out):
    for entity in block:
        if entity.dxftype() == "INSERT":
            walk(doc, doc.blocks.get(entity.dxf.name), entity.matrix44() * matrix, out)
        else:
            out.extend(matrix.transform(p) for p in points(entity))


for name in sys.argv[1:]:
    doc = ezdxf.readfile(name)
    for insert in doc.modelspace().query("INSERT"):
        pts = []
        walk(doc, doc.blocks.get(insert.dxf.name), insert.matrix44(), pts)
        print(json.dumps({"file": name, "box": [min(p.x for p in pts), min(p.y for p in pts),
                                                 max(p.x for p in pts), max(p.y for p in pts)]}))
