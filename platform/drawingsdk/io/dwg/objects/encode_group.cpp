// GROUP objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeGroup(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView g = x.g.Subclass("AcDbGroup");
    DwgBitWriter& w = x.d();
    x.T(g.Text(300));
    w.BS(static_cast<std::int16_t>(g.Int(70)));
    w.BS(static_cast<std::int16_t>(g.Int(71, 1)));
    const auto members = g.All(340);
    w.BL(static_cast<std::int32_t>(members.size()));
    for (const CapturedGroup* m : members) x.H(5, ParseHandle(m->text));
    return type;
}

}  // namespace dwgio
