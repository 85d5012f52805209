// CIRCLE and ARC entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void CircleOrArc(Encoding& x, bool arc) {
    const GroupView c = x.g.Subclass("AcDbCircle");
    DwgBitWriter& w = x.d();
    w.BD3(c.Point(10));
    w.BD(c.Real(40));
    w.BT(c.Real(39));
    w.BE(c.Point(210, kZAxis));
    if (arc) {
        const GroupView a = x.g.Subclass("AcDbArc");
        w.BD(a.Angle(50));
        w.BD(a.Angle(51));
    }
}

}  // namespace

std::uint16_t EncodeCircle(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, false);
    return type;
}

std::uint16_t EncodeArc(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, true);
    return type;
}

}  // namespace dwgio
