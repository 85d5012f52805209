// Annotation scales in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeScale(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView v = x.g.Subclass("AcDbScale");
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    x.T(v.Text(300));
    w.BD(v.Real(140, 1));
    w.BD(v.Real(141, 1));
    w.B(v.Int(290) != 0);
    return type;
}

}  // namespace dwgio
