# Prints the MATERIAL and SUN objects ezdxf reads in each DXF file, one JSON line per file:
# {"file": ..., "objects": [{"kind": ..., "handle": ..., ...}, ...]}
# Usage: /usr/bin/python3 ezdxf_materials_suns.py <file.dxf>...
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    objects = []
    for e in doc.entitydb.values():
        if e.dxftype() not in ("MATERIAL", "SUN"):
            continue
        values = {k: v for k, v in e.dxfattribs().items() if k != "owner"}
        objects.append(dict(kind=e.dxftype(), **values))
    objects.sort(key=lambda o: (o["kind"], o["handle"]))
    print(json.dumps({"file": path, "objects": objects}))
