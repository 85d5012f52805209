// LWPOLYLINE entities in DWG bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Collects the vertices from the repeated groups, works out which optional parts are needed, and
// writes a flag word followed by just those parts. The same flag bits steer both the counts and
// the lists, so a part cannot be announced without being written. Points come first, then the
// bulges, then the widths.
std::uint16_t EncodeLwpolyline(Encoding& x, std::uint16_t type) {
    const GroupView p = x.g.Subclass("AcDbPolyline");
    struct Vertex {
        double x = 0, y = 0, start = 0, end = 0, bulge = 0;
    };
    std::vector<Vertex> vertices;
    for (const CapturedGroup& grp : p) {
        // Group 10 opens a vertex; later groups fill in the latest one, and those before the first
        // 10 are skipped.
        if (grp.code == 10) vertices.push_back({grp.real});
        if (vertices.empty()) continue;
        if (grp.code == 20)
            vertices.back().y = grp.real;
        else if (grp.code == 40)
            vertices.back().start = grp.real;
        else if (grp.code == 41)
            vertices.back().end = grp.real;
        else if (grp.code == 42)
            vertices.back().bulge = grp.real;
    }
    // One nonzero value is enough to bring in the whole list for that property.
    bool bulges = false, widths = false;
    for (const Vertex& v : vertices) {
        bulges = bulges || v.bulge != 0;
        widths = widths || v.start != 0 || v.end != 0;
    }
    using P = OdDbPolyline;
    const OdDbField& constWidth = Field<P, "const_width">;
    const OdDbField& elevation = Field<P, "elevation">;
    const OdDbField& thickness = Field<P, "thickness">;
    const int dxfFlags = static_cast<int>(p.Int(Field<P, "flags">));
    const DwgPoint3 normal = p.Point(Field<P, "extrusion">);
    std::uint16_t flags = 0;
    // The constant width is flagged by its group being there, so an explicit 0 is still written;
    // elevation and thickness are flagged only when nonzero.
    if (p.Has(constWidth.code)) flags |= 4;
    if (p.Real(elevation) != 0) flags |= 8;
    if (p.Real(thickness) != 0) flags |= 2;
    if (normal.x != 0 || normal.y != 0 || normal.z != 1) flags |= 1;
    if (bulges) flags |= 16;
    if (widths) flags |= 32;
    // The DXF bits move to other places in the DWG word: DXF flags 129 (128 + 1) add 256 + 512 =
    // 768.
    if (dxfFlags & 128) flags |= 256;
    if (dxfFlags & 1) flags |= 512;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(flags));
    if (flags & 4) w.BD(p.Real(constWidth));
    if (flags & 8) w.BD(p.Real(elevation));
    if (flags & 2) w.BD(p.Real(thickness));
    if (flags & 1) w.BD3(normal);
    w.BL(static_cast<std::int32_t>(vertices.size()));
    // The bulge and width lists have counts of their own, equal to the vertex count. With four
    // vertices and one bulge, the count is 4 and three of the values are 0.
    if (flags & 16) w.BL(static_cast<std::int32_t>(vertices.size()));
    if (flags & 32) w.BL(static_cast<std::int32_t>(vertices.size()));
    // The first point is written in full, and each later one is coded against the point before it,
    // so the points must stay in order.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (i == 0)
            w.RD2({vertices[i].x, vertices[i].y});
        else
            w.DD2({vertices[i].x, vertices[i].y}, {vertices[i - 1].x, vertices[i - 1].y});
    }
    if (flags & 16) {
        for (const Vertex& v : vertices) w.BD(v.bulge);
    }
    if (flags & 32) {
        for (const Vertex& v : vertices) {
            w.BD(v.start);
            w.BD(v.end);
        }
    }
    return type;
}

}  // namespace dwgio
