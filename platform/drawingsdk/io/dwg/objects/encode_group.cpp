// GROUP objects in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Writes a group's description, its two flags and the handles of its members, leaving out members
// that the encoding context does not hold.
std::uint16_t EncodeGroup(Encoding& x, std::uint16_t type) {
    x.ObjectHeader();
    const GroupView g = x.g.Subclass("AcDbGroup");
    DwgBitWriter& w = x.d();
    x.T(g.Text(Field<OdDbGroup, "description">));
    w.BS(static_cast<std::int16_t>(g.Int(Field<OdDbGroup, "unnamed">)));
    w.BS(static_cast<std::int16_t>(g.Int(Field<OdDbGroup, "selectable">)));
    std::vector<std::uint64_t> members;
    // Members are filtered into a list first because the count precedes the handles: of three 340
    // groups with one not held, the count is 2 and two handles follow.
    for (const CapturedGroup* m : g.All(340)) {
        if (x.ctx.Holds(ParseHandle(m->text))) members.push_back(ParseHandle(m->text));
    }
    w.BL(static_cast<std::int32_t>(members.size()));
    for (std::uint64_t m : members) x.H(5, m);
    return type;
}

}  // namespace dwgio
