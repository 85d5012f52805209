// MLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_mline.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Rebuilds the vertices from a flat run of groups, each with its three points and, for every line
// of the style, a list of parameters and a list of fill values. It then writes the multiline's own
// fields, the line and vertex counts, and the vertices with their lists. The style handle closes
// the entity.
std::uint16_t EncodeMline(Encoding& x, std::uint16_t type) {
    const GroupView m = x.g.Subclass("AcDbMline");
    struct Vertex {
        DwgPoint3 points[3];                                 // position, direction, miter
        std::vector<std::vector<double>> parameters, fills;  // per line
    };
    std::vector<Vertex> vertices;
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        // The tens digit of the code picks the axis and the units digit the point: 11 is x of the
        // position, and 23 gives axis 1 and point 2, the y of the miter. Codes such as 10 (point
        // -1) and 41 (axis 3) fall outside the range and are not taken as coordinates.
        const int axis = g->code / 10 - 1, which = g->code % 10 - 1;
        if (g->code == 11) vertices.emplace_back();
        if (vertices.empty()) continue;
        Vertex& v = vertices.back();
        if (axis >= 0 && axis <= 2 && which >= 0 && which <= 2) {
            double* p[] = {&v.points[which].x, &v.points[which].y, &v.points[which].z};
            *p[axis] = g->real;
        } else if (g->code == 74) {
            // Group 74 starts the next line of the vertex in both lists together, so they keep the
            // same length and the 41 and 42 values that follow go to the same line.
            v.parameters.emplace_back();
            v.fills.emplace_back();
        } else if (g->code == 41 && !v.parameters.empty()) {
            v.parameters.back().push_back(g->real);
        } else if (g->code == 42 && !v.fills.empty()) {
            v.fills.back().push_back(g->real);
        }
    }
    using M = OdDbMline;
    const int lines = static_cast<int>(m.Int(Field<M, "style_element_count">));
    DwgBitWriter& w = x.d();
    w.BD(m.Real(Field<M, "scale_factor">));
    w.RC(static_cast<std::uint8_t>(m.Int(Field<M, "justification">)));
    w.BD3(m.Point(Field<M, "start_location">));
    w.BD3(m.Point(Field<M, "extrusion">));
    w.BS(static_cast<std::int16_t>(m.Int(Field<M, "flags">)));
    w.RC(static_cast<std::uint8_t>(lines));
    w.BS(static_cast<std::int16_t>(vertices.size()));
    for (Vertex& v : vertices) {
        for (const DwgPoint3& p : v.points) w.BD3(p);
        // The lists are brought to the line count written above: lines without groups become empty
        // and write a count of 0, and surplus lines are dropped.
        v.parameters.resize(static_cast<std::size_t>(lines));
        v.fills.resize(static_cast<std::size_t>(lines));
        for (int k = 0; k < lines; ++k) {
            // Parameters come before fills for each line, each list led by its own count:
            // parameters 0 and 2.5 with no fills give 2, 0, 2.5, 0.
            for (const auto* values : {&v.parameters[k], &v.fills[k]}) {
                w.BS(static_cast<std::int16_t>(values->size()));
                for (double d : *values) w.BD(d);
            }
        }
    }
    // The handle is preferred; the style name is looked up only when the handle is 0, with
    // Standard standing in for a missing name.
    std::uint64_t style = m.Handle(Field<M, "style_handle">);
    if (style == 0) style = x.ctx.Symbol(SymbolKind::MlineStyle, m.Text(Field<M, "style_name">.code, L"Standard"));
    x.H(5, style);
    return type;
}

}  // namespace dwgio
