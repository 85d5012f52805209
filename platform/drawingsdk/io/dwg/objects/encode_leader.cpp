// LEADER entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeLeader(Encoding& x, std::uint16_t type) {
    const GroupView l = x.g.Subclass("AcDbLeader");
    std::vector<DwgPoint3> points;
    for (const CapturedGroup* g = l.begin(); g != l.end(); ++g) {
        if (g->code == 10)
            points.push_back({g->real, 0, 0});
        else if (g->code == 20 && !points.empty())
            points.back().y = g->real;
        else if (g->code == 30 && !points.empty())
            points.back().z = g->real;
    }
    DwgBitWriter& w = x.d();
    w.B(false);
    w.BS(static_cast<std::int16_t>(l.Int(73, 3)));
    w.BS(static_cast<std::int16_t>(l.Int(72)));
    w.BL(static_cast<std::int32_t>(points.size()));
    for (const DwgPoint3& p : points) w.BD3(p);
    w.BD3(points.empty() ? DwgPoint3{} : points.front());  // the leader plane's origin
    w.BD3(l.Point(210, kZAxis));
    w.BD3(l.Point(211, {1, 0, 0}));
    w.BD3(l.Point(212));
    w.BD3(l.Point(213));
    if (!x.atLeast(DwgVersion::R2010)) {
        w.BD(l.Real(40));
        w.BD(l.Real(41));
    }
    w.B(l.Int(74) != 0);
    w.B(l.Int(71, 1) != 0);
    w.BS(0);
    w.B(false);
    w.B(false);
    x.H(5, l.Handle(340));
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, l.Text(3, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    return type;
}

}  // namespace dwgio
