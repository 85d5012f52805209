# Prints the section line and back line of each section plane ezdxf reads in each DXF file, from
# the groups of its AcDbSection subclass, one JSON line per file:
# {"file": ..., "sections": {"<handle>": {"vertices": [[x, y, z], ...], "back_line": [...]}}}
# Usage: /usr/bin/python3 ezdxf_section_lines.py <file.dxf>...
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    sections = {}
    for e in doc.modelspace().query("SECTIONOBJECT"):
        tags = e.xtags.get_subclass("AcDbSection")
        sections[e.dxf.handle] = {
            "vertices": [list(t.value) for t in tags if t.code == 11],
            "back_line": [list(t.value) for t in tags if t.code == 12],
        }
    print(json.dumps({"file": path, "sections": sections}))
