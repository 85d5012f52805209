// MLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {

std::uint16_t EncodeMline(Encoding& x, std::uint16_t type) {
    const GroupView m = x.g.Subclass("AcDbMline");
    struct Vertex {
        DwgPoint3 points[3];                                 // position, direction, miter
        std::vector<std::vector<double>> parameters, fills;  // per line
    };
    std::vector<Vertex> vertices;
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        const int axis = g->code / 10 - 1, which = g->code % 10 - 1;
        if (g->code == 11) vertices.emplace_back();
        if (vertices.empty()) continue;
        Vertex& v = vertices.back();
        if (axis >= 0 && axis <= 2 && which >= 0 && which <= 2) {
            double* p[] = {&v.points[which].x, &v.points[which].y, &v.points[which].z};
            *p[axis] = g->real;
        } else if (g->code == 74) {
            v.parameters.emplace_back();
            v.fills.emplace_back();
        } else if (g->code == 41 && !v.parameters.empty()) {
            v.parameters.back().push_back(g->real);
        } else if (g->code == 42 && !v.fills.empty()) {
            v.fills.back().push_back(g->real);
        }
    }
    const int lines = static_cast<int>(m.Int(73));
    DwgBitWriter& w = x.d();
    w.BD(m.Real(40, 1));
    w.RC(static_cast<std::uint8_t>(m.Int(70)));
    w.BD3(m.Point(10));
    w.BD3(m.Point(210, kZAxis));
    w.BS(static_cast<std::int16_t>(m.Int(71)));
    w.RC(static_cast<std::uint8_t>(lines));
    w.BS(static_cast<std::int16_t>(vertices.size()));
    for (Vertex& v : vertices) {
        for (const DwgPoint3& p : v.points) w.BD3(p);
        v.parameters.resize(static_cast<std::size_t>(lines));
        v.fills.resize(static_cast<std::size_t>(lines));
        for (int k = 0; k < lines; ++k) {
            for (const auto* values : {&v.parameters[k], &v.fills[k]}) {
                w.BS(static_cast<std::int16_t>(values->size()));
                for (double d : *values) w.BD(d);
            }
        }
    }
    std::uint64_t style = m.Handle(340);
    if (style == 0) style = x.ctx.Symbol(SymbolKind::MlineStyle, m.Text(2, L"Standard"));
    x.H(5, style);
    return type;
}

}  // namespace dwgio
