# Prints the clip boundary of each PDF underlay ezdxf reads in each DXF file, in world
# coordinates (scaled, rotated, on the plane of its normal, moved to its insertion point), a
# rectangle given by two corners made whole, one JSON line per file:
# {"file": ..., "frames": {"<handle>": [[x, y, z], ...]}}
# Usage: /usr/bin/python3 ezdxf_underlay_frames.py <file.dxf>...
import json
import math
import sys

import ezdxf
from ezdxf.math import OCS, Matrix44, Vec3

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    frames = {}
    for e in doc.modelspace().query("PDFUNDERLAY"):
        boundary = [Vec3(p) for p in e.boundary_path]
        if len(boundary) == 2:
            a, b = boundary
            boundary = [a, Vec3(b.x, a.y), b, Vec3(a.x, b.y)]
        ocs = OCS(e.dxf.get("extrusion", (0, 0, 1)))
        place = Matrix44.chain(Matrix44.scale(*e.scaling), Matrix44.z_rotate(math.radians(e.dxf.get("rotation", 0))),
                               Matrix44.ucs(ocs.ux, ocs.uy, ocs.uz), Matrix44.translate(*e.dxf.insert))
        frames[e.dxf.handle] = [list(place.transform(p)) for p in boundary]
    print(json.dumps({"file": path, "frames": frames}))
