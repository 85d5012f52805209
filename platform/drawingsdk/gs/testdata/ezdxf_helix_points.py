"""Reads DXF files with ezdxf and prints, per model-space HELIX, a JSON line with 4000 points along
the first twentieth of its curve (world x and y) from ezdxf's own evaluation of its spline."""
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    for helix in ezdxf.readfile(path).modelspace().query("HELIX"):
        spline = helix.construction_tool()
        params = [spline.max_t / 20 * i / 3999 for i in range(4000)]
        points = [[p.x, p.y] for p in spline.points(params)]
        print(json.dumps({"file": path, "points": points}))
