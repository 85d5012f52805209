#!/usr/bin/python3
"""A drawing with many layers for `drawing-bench dialogs`: each layer holds a rectangle and a
text label ("房间 N" or "ROOM N"), every fifth layer is off, colours cycle through the palette.

Usage: make_layers_drawing.py OUT.dxf [LAYERS]   (2,000 layers by default)
"""

import sys

import ezdxf

out = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
doc = ezdxf.new("R2010")
msp = doc.modelspace()
for i in range(count):
    name = f"楼层{i // 100:02d}-房间{i:04d}"
    layer = doc.layers.add(name, color=1 + i % 254)
    if i % 5 == 4:
        layer.off()
    x, y = (i % 50) * 30, (i // 50) * 20
    msp.add_lwpolyline([(x, y), (x + 25, y), (x + 25, y + 15), (x, y + 15)], close=True, dxfattribs={"layer": name})
    label = f"房间 {i}" if i % 2 else f"ROOM {i}"
    msp.add_text(label, dxfattribs={"layer": name, "height": 2}).set_placement((x + 2, y + 6))
doc.saveas(out)
