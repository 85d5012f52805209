# Prints the AcDbTable groups (the table's own and its cells') of every ACAD_TABLE in each DXF
# file as ezdxf reads them, one JSON line per file:
# {"file": ..., "tables": {"<handle>": [[code, value], ...]}}
# Reals are rounded to 9 places so that files of different precision compare.
import json
import sys

import ezdxf


def plain(value):
    if isinstance(value, float):
        return round(value, 9)
    if hasattr(value, "x"):
        return [round(value.x, 9), round(value.y, 9), round(value.z, 9)]
    return value


for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    tables = {}
    for entity in doc.entitydb.values():
        if entity.dxftype() != "ACAD_TABLE":
            continue
        tags = entity.xtags.get_subclass("AcDbTable")
        tables[entity.dxf.handle] = [[tag.code, plain(tag.value)] for tag in tags[1:]]
    print(json.dumps({"file": path, "tables": tables}))
