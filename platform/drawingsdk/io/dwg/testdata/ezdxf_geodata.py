# Prints the geographic data ezdxf reads in each DXF file, one JSON line per file:
# {"file": ..., "objects": [{attribute: value, ...}, ...]} with its attributes, its coordinate system
# definition and its mesh, in file order.
# Usage: /usr/bin/python3 ezdxf_geodata.py <file.dxf>...
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    objects = []
    for e in doc.objects.query("GEODATA"):
        row = {name: (list(value) if hasattr(value, "__iter__") and not isinstance(value, str) else value)
               for name, value in e.dxf.all_existing_dxf_attribs().items() if name not in ("handle", "owner")}
        row["coordinate_system_definition"] = e.coordinate_system_definition
        row["source_vertices"] = [list(v) for v in e.source_vertices]
        row["target_vertices"] = [list(v) for v in e.target_vertices]
        row["faces"] = [list(f) for f in e.faces]
        objects.append(row)
    print(json.dumps({"file": path, "objects": objects}))
