# Prints the spline of each HELIX ezdxf reads in each DXF file as points no farther apart from
# the curve than the given distance, one JSON line per file:
# {"file": ..., "helices": [[[x, y, z], ...], ...]}
# Usage: /usr/bin/python3 ezdxf_helix_points.py <distance> <file.dxf>...
import json
import sys

import ezdxf

distance = float(sys.argv[1])
for path in sys.argv[2:]:
    doc = ezdxf.readfile(path)
    helices = [[list(p) for p in e.construction_tool().flattening(distance)] for e in doc.modelspace().query("HELIX")]
    print(json.dumps({"file": path, "helices": helices}))
