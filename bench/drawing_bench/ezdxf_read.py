#!/usr/bin/python3
"""Reads DXF files with ezdxf and prints one JSON line per file with the members of
`drawing-bench read` (entity counts by type for model space, paper space and other blocks),
so that both readers can be compared on the same files."""

import json
import resource
import sys
import time

import ezdxf
from ezdxf import recover


def counts(entities):
    result = {}
    for e in entities:
        result[e.dxftype()] = result.get(e.dxftype(), 0) + 1
    return dict(sorted(result.items()))


def read(path):
    start = time.perf_counter()
    error = ""
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # ezdxf raises several kinds for broken files
        error = f"{type(exc).__name__}: {exc}"
        try:
            doc, _auditor = recover.readfile(path)
        except Exception as exc2:
            return {"file": path, "ms": (time.perf_counter() - start) * 1000, "error": f"{error}; recover: {exc2}"}
    ms = (time.perf_counter() - start) * 1000
    paper = {}
    for layout in doc.layouts:
        if layout.is_modelspace:
            continue
        for name, n in counts(layout).items():
            paper[name] = paper.get(name, 0) + n
    blocks = {}
    for block in doc.blocks:
        name = block.name.upper()
        if name == "*MODEL_SPACE" or name.startswith("*PAPER_SPACE"):
            continue
        for name, n in counts(block).items():
            blocks[name] = blocks.get(name, 0) + n
    return {
        "file": path,
        "ms": ms,
        "peak_kb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss,
        "modelspace": counts(doc.modelspace()),
        "paperspace": dict(sorted(paper.items())),
        "blocks": dict(sorted(blocks.items())),
        "layers": len(doc.layers),
        "layouts": doc.layout_names_in_taborder(),
        "error": error,
    }


if __name__ == "__main__":
    for path in sys.argv[1:]:
        print(json.dumps(read(path)), flush=True)
