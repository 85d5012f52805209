# Prints the solid history objects, their subentity manager and the data tables ezdxf reads in
# each DXF file, one JSON line per file: {"file": ..., "objects": [[type, [[code, value], ...]], ...]}
# with the groups of each object's own subclasses, in file order by type. Binary data is cut to the
# bits the count before it gives: writers pad it differently.
# Usage: /usr/bin/python3 ezdxf_history_objects.py <file.dxf>...
import json
import sys

import ezdxf

KINDS = ("ACDBPERSSUBENTMANAGER", "ACSH_HISTORY_CLASS", "ACSH_SWEEP_CLASS", "DATATABLE")

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    objects = []
    for e in doc.objects:
        if e.dxftype() not in KINDS:
            continue
        tags, bits = [], 0
        for t in (t for subclass in e.xtags.subclasses[1:] for t in subclass):
            value = t.value
            if t.code == 90:
                bits = int(value)
            if t.code == 310:
                value = bytes.fromhex(value) if isinstance(value, str) else value
                value = value[:(bits + 7) // 8].hex().upper()
            tags.append([t.code, value])
        objects.append([e.dxftype(), tags])
    objects.sort(key=lambda o: o[0])
    print(json.dumps({"file": path, "objects": objects}))
