"""Reads DXF files with ezdxf and prints, per file, a JSON line with the corners of each 3DSOLID
as ezdxf's own modeler reader sees them (text data up to R2010, binary data from R2013)."""
import json
import sys

import ezdxf
from ezdxf.acis import api


def solids(doc):
    out = []
    for solid in doc.modelspace().query("3DSOLID"):
        data = solid.sab if solid.has_binary_data else solid.acis_data
        corners = set()
        for body in api.load(data):
            for mesh in api.mesh_from_body(body):
                corners.update((round(v.x, 6), round(v.y, 6), round(v.z, 6)) for v in mesh.vertices)
        out.append({"binary": bool(solid.has_binary_data), "corners": sorted(corners)})
    return out


for path in sys.argv[1:]:
    row = {"file": path, "error": "", "solids": []}
    try:
        row["solids"] = solids(ezdxf.readfile(path))
    except Exception as e:  # the test reports whatever ezdxf could not read
        row["error"] = f"{type(e).__name__}: {e}"
    print(json.dumps(row))
