// LINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeLine(Encoding& x, std::uint16_t type) {
    const GroupView l = x.g.Subclass("AcDbLine");
    const DwgPoint3 a = l.Point(10), b = l.Point(11);
    DwgBitWriter& w = x.d();
    const bool zIsZero = a.z == 0 && b.z == 0;
    w.B(zIsZero);
    w.RD(a.x);
    w.DD(b.x, a.x);
    w.RD(a.y);
    w.DD(b.y, a.y);
    if (!zIsZero) {
        w.RD(a.z);
        w.DD(b.z, a.z);
    }
    w.BT(l.Real(39));
    w.BE(l.Point(210, kZAxis));
    return type;
}

}  // namespace dwgio
