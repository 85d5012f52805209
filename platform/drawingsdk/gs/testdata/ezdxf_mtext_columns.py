"""Reads DXF files with ezdxf and prints, per model-space MTEXT in columns, a JSON line with its
column settings, the insertion points of its columns (the text's own first, then those of the
texts older versions keep further columns in) and its background fill colour."""
import json
import sys

import ezdxf

for path in sys.argv[1:]:
    for mtext in ezdxf.readfile(path).modelspace().query("MTEXT"):
        if not mtext.has_columns:
            continue
        columns = mtext.columns
        inserts = [list(mtext.dxf.insert)[:2]] + [list(c.dxf.insert)[:2] for c in columns.linked_columns]
        print(json.dumps({"file": path, "type": int(columns.column_type), "count": columns.count,
                          "width": columns.width, "gutter": columns.gutter_width,
                          "height": columns.defined_height, "inserts": inserts,
                          "fill": mtext.dxf.get("bg_fill", 0),
                          "fill_rgb": mtext.dxf.get("bg_fill_true_color", -1)}))
