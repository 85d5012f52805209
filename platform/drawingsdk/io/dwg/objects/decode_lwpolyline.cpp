// LWPOLYLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/io/dwg/objects/common_entity_fields.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

// Turns a stored lightweight polyline into DXF groups in two steps. ReadLwpolylineFields walks the
// bit stream in its fixed order, a flags word deciding which optional fields and counts are there,
// and DecodeLwpolyline then writes from the returned arrays. The reader makes bulges as long as
// points, and widths either empty or that long, so the writer can index them by vertex.
LwpolylineFields ReadLwpolylineFields(Decoding& x) {
    DwgBitReader& r = x.d();
    LwpolylineFields p;
    const std::uint16_t flags = p.flags = static_cast<std::uint16_t>(r.BS());
    if (flags & 4) p.constWidth = r.BD();
    if (flags & 8) p.elevation = r.BD();
    if (flags & 2) p.thickness = r.BD();
    if (flags & 1) p.normal = r.BD3();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 4, CountedIn::DataAndHandles);
    std::uint32_t bulges = 0, ids = 0, widths = 0;
    if (flags & 16) bulges = static_cast<std::uint32_t>(r.BL());
    if (x.atLeast(DwgVersion::R2010) && (flags & 1024)) ids = static_cast<std::uint32_t>(r.BL());
    if (flags & 32) widths = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, bulges, 2, CountedIn::DataAndHandles);
    CheckCount(x, ids, 2, CountedIn::DataAndHandles);
    CheckCount(x, widths, 4, CountedIn::DataAndHandles);
    p.points.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // From R2000 on, each later point is coded against the one before it, so points must be
        // read in order; a coordinate equal to its predecessor takes only two bits.
        if (i == 0 || !x.atLeast(DwgVersion::R2000))
            p.points[i] = r.RD2();
        else
            p.points[i] = r.DD2(p.points[i - 1]);
    }
    p.bulges.assign(count, 0.0);
    for (std::uint32_t i = 0; i < bulges; ++i) {
        const double b = r.BD();
        // With 4 points and 6 bulges, the last two are read but dropped; with 2 bulges, the last
        // two points keep 0.0.
        if (i < count) p.bulges[i] = b;
    }
    // The ids are not kept, but must be read to reach the widths behind them.
    for (std::uint32_t i = 0; i < ids; ++i) r.BL();
    if (widths) p.widths.assign(count, {0.0, 0.0});
    for (std::uint32_t i = 0; i < widths; ++i) {
        const double a = r.BD(), b = r.BD();
        if (i < count) p.widths[i] = {a, b};
    }
    return p;
}

bool DecodeLwpolyline(Decoding& x) {
    const LwpolylineFields p = ReadLwpolylineFields(x);
    x.WriteEntityStart("LWPOLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolyline");
    w.integer(90, static_cast<std::uint32_t>(p.points.size()));
    w.integer(Field<OdDbPolyline, "flags">.code, p.dxfFlags());
    // Tested by flag, not by value, so a stored width of 0 is still written.
    if (p.flags & 4) w.real(Field<OdDbPolyline, "const_width">.code, p.constWidth);
    x.OptionalReal(Field<OdDbPolyline, "elevation">, p.elevation);
    x.OptionalReal(Field<OdDbPolyline, "thickness">, p.thickness);
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        w.point2(10, p.points[i].x, p.points[i].y);
        if (!p.widths.empty()) {
            w.real(40, p.widths[i].first);
            w.real(41, p.widths[i].second);
        }
        if (p.bulges[i] != 0) w.real(42, p.bulges[i]);
    }
    x.OptionalPoint(Field<OdDbPolyline, "extrusion">, p.normal);
    return true;
}

}  // namespace dwgio
