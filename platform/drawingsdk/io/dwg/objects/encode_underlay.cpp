// PDF underlays and their definitions in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_underlay.h"
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

std::uint16_t EncodePdfUnderlay(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbUnderlayReference");
    // An underlay kept as data has none of its own groups; a file before AC1015 has no such class.
    if (type == 0 || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    using U = OdDbPdfReference;
    DwgBitWriter& w = x.d();
    w.BD3(v.Point(Field<U, "extrusion">));
    w.BD3(v.Point(Field<U, "insert">));
    w.BD(v.Angle(Field<U, "rotation">));
    w.BD3({v.Real(Field<U, "xscale">), v.Real(Field<U, "yscale">), v.Real(Field<U, "zscale">)});
    w.RC(static_cast<std::uint8_t>(v.Int(Field<U, "flags">)));
    w.RC(static_cast<std::uint8_t>(v.Int(Field<U, "contrast">)));
    w.RC(static_cast<std::uint8_t>(v.Int(Field<U, "fade">)));
    const auto boundary = v.All(11);
    w.BL(static_cast<std::int32_t>(boundary.size()));
    for (const CapturedGroup* g : boundary) {
        const CapturedGroup* y = g + 1;
        w.RD(g->real);
        w.RD(y != v.end() && y->code == 21 ? y->real : 0);
    }
    x.H(5, v.Handle(Field<U, "definition_handle">));
    return type;
}

std::uint16_t EncodePdfDefinition(Encoding& x, std::uint16_t type) {
    const GroupView v = x.g.Subclass("AcDbUnderlayDefinition");
    if (type == 0 || v.empty() || !x.atLeast(DwgVersion::R2000)) return 0;
    x.ObjectHeader();
    using D = OdDbPdfDefinition;
    x.T(v.Text(Field<D, "filename">));
    x.T(v.Text(Field<D, "name">));
    return type;
}

}  // namespace dwgio
