#pragma once
// W2D graphics streams: the 2D graphics of a DWF 6 sheet, and the whole of a classic .dwf file
// (version 0.55 and earlier). Coordinates are logical units (integers, y up); binary operands
// are little-endian and relative to the current point, the last point of the previous opcode.
//
// Opcodes read: colour (RGBA, index into the colour map, extended ASCII), colour map, fill mode,
// visibility, line weight, layer, font height and rotation, current point; lines, polylines and
// polygons, polytriangles, contour sets, circles, ellipses and their arcs and wedges, Bezier
// curves (flattened), text; images are skipped. Written opcodes: see odW2dWrite.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct OdW2dPrimitive {
    enum Kind { kPolyline, kPolygon, kPolytriangle, kContourSet, kEllipse, kText };
    Kind kind = kPolyline;
    std::uint32_t rgba = 0x000000FF;  // 0xRRGGBBAA
    std::int32_t lineWeight = 0;      // logical units; 0 is the thinnest line
    std::int32_t layer = -1;          // layer number, -1 before any layer opcode
    // Absolute points: the polyline, polygon or triangle strip; the contours one after the
    // other (counts gives the points of each); an ellipse's centre; the text's insertion point.
    std::vector<std::int64_t> xy;
    std::vector<std::uint32_t> counts;
    // Ellipses and circles: radii, and the arc from start to end counter-clockwise in 65536ths of
    // a full turn (equal values draw the whole ellipse); tilt turns the major axis; filled
    // means a disc or a wedge.
    std::uint32_t major = 0, minor = 0;
    std::uint16_t start = 0, end = 0, tilt = 0;
    bool filled = false;
    // Text: the string, its height in logical units and its rotation in 65536ths of a turn.
    std::wstring text;
    std::int32_t height = 0;
    std::uint16_t rotation = 0;
};

struct OdW2dDrawing {
    std::string version;  // "06.00", "00.55"
    std::vector<OdW2dPrimitive> primitives;
    std::map<std::int32_t, std::wstring> layerNames;
    // Empty when the whole stream was read; otherwise why reading stopped early (what came
    // before is kept, as far as it is sound).
    std::string problem;
};

// Reads a W2D stream; throws OdError when it has no W2D or DWF header.
OdW2dDrawing odW2dRead(std::string_view stream);

// What odW2dWrite writes: "(W2D V06.00)", the drawing colour as 0x03 r g b a, the fill mode as
// 'F' / 'f', and each path as a polyline ('p', 32-bit relative points; a filled path is drawn
// with the fill mode on); text as the extended ASCII "(Text x,y "hex")" after a "(Font ...)"
// with its height and rotation.
struct OdW2dPath {
    std::uint32_t rgba = 0x000000FF;
    bool filled = false;
    std::vector<std::int32_t> xy;  // absolute logical x, y pairs
};
struct OdW2dText {
    std::uint32_t rgba = 0x000000FF;
    std::int32_t x = 0, y = 0, height = 0;
    std::uint16_t rotation = 0;
    std::wstring text;
};
struct OdW2dSheetGraphics {
    std::vector<OdW2dPath> paths;
    std::vector<OdW2dText> texts;
};
std::string odW2dWrite(const OdW2dSheetGraphics& graphics);
