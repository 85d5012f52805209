// SOLID and TRACE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void SolidOrTrace(Encoding& x) {
    const GroupView t = x.g.Subclass("AcDbTrace");
    DwgBitWriter& w = x.d();
    w.BT(t.Real(39));
    w.BD(t.Point(10).z);
    for (int i = 0; i < 4; ++i) {
        const DwgPoint3 p = t.Point(10 + i);
        w.RD2({p.x, p.y});
    }
    w.BE(t.Point(210, kZAxis));
}

}  // namespace

std::uint16_t EncodeSolid(Encoding& x, std::uint16_t type) {
    SolidOrTrace(x);
    return type;
}

std::uint16_t EncodeTrace(Encoding& x, std::uint16_t type) {
    SolidOrTrace(x);
    return type;
}

}  // namespace dwgio
