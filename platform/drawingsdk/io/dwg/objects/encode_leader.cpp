// LEADER entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_leader.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Gathers the leader's points from the repeated coordinate groups, then writes the type fields,
// the point list, the plane, the offsets and the flags, and last the annotation and dimension
// style handles. The points must be collected first because their count precedes them in the
// stream.
std::uint16_t EncodeLeader(Encoding& x, std::uint16_t type) {
    const GroupView l = x.g.Subclass("AcDbLeader");
    std::vector<DwgPoint3> points;
    for (const CapturedGroup* g = l.begin(); g != l.end(); ++g) {
        // Group 10 opens a point, and 20 and 30 complete the latest one. 10=1, 20=2, 10=5 gives
        // (1,2,0) and (5,0,0); a 20 or 30 before the first 10 is passed over.
        if (g->code == 10)
            points.push_back({g->real, 0, 0});
        else if (g->code == 20 && !points.empty())
            points.back().y = g->real;
        else if (g->code == 30 && !points.empty())
            points.back().z = g->real;
    }
    using L = OdDbLeader;
    DwgBitWriter& w = x.d();
    w.B(false);
    w.BS(static_cast<std::int16_t>(l.Int(Field<L, "annotation_type">)));
    w.BS(static_cast<std::int16_t>(l.Int(Field<L, "path_type">)));
    w.BL(static_cast<std::int32_t>(points.size()));
    for (const DwgPoint3& p : points) w.BD3(p);
    w.BD3(points.empty() ? DwgPoint3{} : points.front());  // the leader plane's origin
    w.BD3(l.Point(Field<L, "extrusion">));
    w.BD3(l.Point(Field<L, "horizontal_direction">));
    w.BD3(l.Point(Field<L, "leader_offset_block_ref">));
    w.BD3(l.Point(Field<L, "leader_offset_annotation">));
    // Text height and width leave the stream from AC1024 on.
    if (!x.atLeast(DwgVersion::R2010)) {
        w.BD(l.Real(Field<L, "text_height">));
        w.BD(l.Real(Field<L, "text_width">));
    }
    w.B(l.Int(Field<L, "hookline_direction">) != 0);
    w.B(l.Int(Field<L, "has_arrowhead">) != 0);
    w.BS(0);
    w.B(false);
    w.B(false);
    x.H(5, l.Handle(Field<L, "annotation_handle">));
    // A missing group reads as Standard, and a name the drawing lacks is looked up again as
    // Standard.
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, l.Text(Field<L, "dimstyle">.code, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    return type;
}

}  // namespace dwgio
