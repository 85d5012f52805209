"""Reads DXF files with ezdxf and prints, per file, a JSON line with each model-space DIMENSION's
block as ezdxf finds it: its name, whether it is anonymous, the sorted types of its entities and
the texts of its MTEXT entities."""
import json
import sys

import ezdxf


def dimensions(doc):
    out = []
    for dim in doc.modelspace().query("DIMENSION"):
        name = dim.dxf.get("geometry", "")
        row = {"block": name, "found": name in doc.blocks, "anonymous": False, "content": [], "texts": []}
        if row["found"]:
            block = doc.blocks[name]
            row["anonymous"] = bool(block.block.dxf.flags & 1)
            row["content"] = sorted(e.dxftype() for e in block)
            row["texts"] = [e.text for e in block.query("MTEXT")]
        out.append(row)
    return out


for path in sys.argv[1:]:
    row = {"file": path, "error": "", "dimensions": []}
    try:
        row["dimensions"] = dimensions(ezdxf.readfile(path))
    except Exception as e:  # the test reports whatever ezdxf could not read
        row["error"] = f"{type(e).__name__}: {e}"
    print(json.dumps(row))
