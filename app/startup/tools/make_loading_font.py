#!/usr/bin/python3
"""Writes the viewer's private font "QmLoadingFont": the frames of its loading animations as
glyphs of the private-use area, each frame one character, so that a text control plays the
animation by showing one character after the other.

  U+E052-U+E0CB and U+E852-U+E8CB  an arc that turns and breathes (122 frames)
  U+E100-U+E176 and U+E200-U+E276  eight dots around a circle, one bright dot going round (119 frames)

Usage: make_loading_font.py OUTPUT.ttf   (needs python3-fonttools)
"""

import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000
CENTRE = (500, 300)  # the middle of the text line
RADIUS = 330


def polygon(pen, points):
    """One closed contour, turned clockwise as TrueType wants its outer contours."""
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    if area > 0:
        points = list(reversed(points))
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()


def circle(pen, cx, cy, r, steps=24):
    polygon(pen, [(round(cx + r * math.cos(2 * math.pi * k / steps)), round(cy + r * math.sin(2 * math.pi * k / steps)))
                  for k in range(steps)])


def arc_frame(phase):
    pen = TTGlyphPen(None)
    start = -2 * math.pi * phase * 2  # two turns per cycle
    sweep = math.pi * (0.35 + 0.55 * (1 - math.cos(2 * math.pi * phase)) / 2)
    inner, outer, steps = RADIUS - 55, RADIUS, 40
    angles = [start - sweep * k / steps for k in range(steps + 1)]
    points = [(round(CENTRE[0] + outer * math.cos(a)), round(CENTRE[1] + outer * math.sin(a))) for a in angles]
    points += [(round(CENTRE[0] + inner * math.cos(a)), round(CENTRE[1] + inner * math.sin(a))) for a in reversed(angles)]
    polygon(pen, points)
    return pen.glyph()


def dots_frame(phase):
    pen = TTGlyphPen(None)
    for k in range(8):
        angle = math.pi / 2 - 2 * math.pi * k / 8
        distance = (phase * 8 - k) % 8  # 0 for the bright dot, growing behind it
        size = 34 + 40 * max(0.0, 1 - distance / 6)
        circle(pen, CENTRE[0] + (RADIUS - 60) * math.cos(angle), CENTRE[1] + (RADIUS - 60) * math.sin(angle), size)
    return pen.glyph()


def main(output):
    ranges = [(0xE052, 0xE0CB, arc_frame), (0xE852, 0xE8CB, arc_frame),
              (0xE100, 0xE176, dots_frame), (0xE200, 0xE276, dots_frame)]
    order = [".notdef", "space"]
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    cmap = {0x20: "space"}
    for first, last, frame in ranges:
        count = last - first + 1
        for code in range(first, last + 1):
            name = "uni%04X" % code
            order.append(name)
            glyphs[name] = frame((code - first) / count)
            cmap[code] = name
    builder = FontBuilder(EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        glyph = glyphs[name]
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (EM, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "QmLoadingFont", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(output)


if __name__ == "__main__":
    main(sys.argv[1])
