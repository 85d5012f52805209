// ELLIPSE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeEllipse(Encoding& x, std::uint16_t type) {
    const GroupView e = x.g.Subclass("AcDbEllipse");
    DwgBitWriter& w = x.d();
    w.BD3(e.Point(10));
    w.BD3(e.Point(11, {1, 0, 0}));
    w.BD3(e.Point(210, kZAxis));
    w.BD(e.Real(40, 1));
    w.BD(e.Real(41, 0));
    w.BD(e.Real(42, 2 * M_PI));
    return type;
}

}  // namespace dwgio
