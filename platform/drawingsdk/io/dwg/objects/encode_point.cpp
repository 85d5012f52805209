// POINT entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodePoint(Encoding& x, std::uint16_t type) {
    const GroupView p = x.g.Subclass("AcDbPoint");
    DwgBitWriter& w = x.d();
    w.BD3(p.Point(10));
    w.BT(p.Real(39));
    w.BE(p.Point(210, kZAxis));
    w.BD(p.Angle(50));
    return type;
}

}  // namespace dwgio
