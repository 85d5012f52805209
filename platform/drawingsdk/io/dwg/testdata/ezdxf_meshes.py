# Prints the MESH entities ezdxf reads in each DXF file, one JSON line per file:
# {"file": ..., "meshes": [{"handle": ..., "faces": n, "min": [x, y, z], "max": [x, y, z]}, ...]}
# Usage: /usr/bin/python3 ezdxf_meshes.py <file.dxf>...
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    meshes = []
    for e in doc.modelspace().query("MESH"):
        vertices = list(e.vertices)
        meshes.append({"handle": e.dxf.handle, "faces": len(list(e.faces)),
                       "min": [min(v[i] for v in vertices) for i in range(3)],
                       "max": [max(v[i] for v in vertices) for i in range(3)]})
    print(json.dumps({"file": path, "meshes": meshes}))
