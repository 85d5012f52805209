# Prints the LIGHT entities ezdxf reads in each DXF file, one JSON line per file:
# {"file": ..., "lights": [{"handle": ..., "name": ..., ...}, ...]}
# Usage: /usr/bin/python3 ezdxf_lights.py <file.dxf>...
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    lights = []
    for e in doc.entitydb.values():
        if e.dxftype() != "LIGHT":
            continue
        values = {k: v for k, v in e.dxfattribs().items() if k not in ("owner", "layer")}
        lights.append({k: list(v) if hasattr(v, "__iter__") and not isinstance(v, str) else v
                       for k, v in values.items()})
    print(json.dumps({"file": path, "lights": lights}))
