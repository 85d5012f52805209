// GROUP objects in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Reads a group's description, two flags and member handles, then writes them as DXF groups. All
// members are read before any output, and they keep their stored order, with duplicates left in.
bool DecodeGroup(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::wstring description = x.T();
    const int unnamed = r.BS();
    const int selectable = r.BS();
    // A negative count turns into a huge one, -1 into 4294967295, so the check below must come
    // before the vector is allocated.
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 8, CountedIn::AnyStream);
    std::vector<std::uint64_t> members(count);
    for (auto& h : members) h = x.H();
    x.WriteObjectStart("GROUP", x.out.owner());
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbGroup");
    w.text(Field<OdDbGroup, "description">.code, description);
    w.integer(Field<OdDbGroup, "unnamed">.code, unnamed);
    w.integer(Field<OdDbGroup, "selectable">.code, selectable);
    for (std::uint64_t h : members) w.handle(340, h);
    return true;
}

}  // namespace dwgio
