#pragma once
// The values of the common entity kinds (LINE, CIRCLE, ARC, TEXT, LWPOLYLINE) as their data
// streams hold them, read in DWG bit order. Their decoders write them as DXF groups; the same
// values may also go straight into a database object (decode_to_entity.h).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

class Decoding;

struct LineFields {
    DwgPoint3 start, end;
    double thickness = 0;
    DwgPoint3 normal;
};
LineFields ReadLineFields(Decoding& x);

// CIRCLE, and ARC with its angles (radians).
struct CircleFields {
    DwgPoint3 center;
    double radius = 0, thickness = 0;
    DwgPoint3 normal;
    double startAngle = 0, endAngle = 0;
};
CircleFields ReadCircleFields(Decoding& x, bool arc);

// TEXT, and the text part of ATTRIB and ATTDEF (angles in radians).
struct TextFields {
    double elevation = 0;
    DwgPoint2 insertion, alignment;
    DwgPoint3 normal{0, 0, 1};
    double thickness = 0, oblique = 0, rotation = 0, height = 0, widthFactor = 1;
    std::wstring text;
    int generation = 0, horizontal = 0, vertical = 0;
    std::uint64_t style = 0;
};
TextFields ReadTextFields(Decoding& x);

struct LwpolylineFields {
    std::uint16_t flags = 0;  // as stored: 4 constant width, 8 elevation, 2 thickness, 1 normal, ...
    double constWidth = 0, elevation = 0, thickness = 0;
    DwgPoint3 normal{0, 0, 1};
    std::vector<DwgPoint2> points;
    std::vector<double> bulges;                       // one per point
    std::vector<std::pair<double, double>> widths;    // one per point, or none
    int dxfFlags() const { return ((flags & 512) ? 1 : 0) | ((flags & 256) ? 128 : 0); }
};
LwpolylineFields ReadLwpolylineFields(Decoding& x);

}  // namespace dwgio
