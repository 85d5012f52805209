// GROUP objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

std::uint16_t EncodeGroup(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView g = x.g.Subclass("AcDbGroup");
    DwgBitWriter& w = x.d();
    x.T(g.Text(Field<OdDbGroup, "description">));
    w.BS(static_cast<std::int16_t>(g.Int(Field<OdDbGroup, "unnamed">)));
    w.BS(static_cast<std::int16_t>(g.Int(Field<OdDbGroup, "selectable">)));
    const auto members = g.All(340);
    w.BL(static_cast<std::int32_t>(members.size()));
    for (const CapturedGroup* m : members) x.H(5, ParseHandle(m->text));
    return type;
}

}  // namespace dwgio
