// LWPOLYLINE entities in DWG bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {

bool DecodeLwpolyline(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint16_t flags = static_cast<std::uint16_t>(r.BS());
    double constWidth = 0, elevation = 0, thickness = 0;
    DwgPoint3 n{0, 0, 1};
    if (flags & 4) constWidth = r.BD();
    if (flags & 8) elevation = r.BD();
    if (flags & 2) thickness = r.BD();
    if (flags & 1) n = r.BD3();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 4, CountedIn::DataAndHandles);
    std::uint32_t bulges = 0, ids = 0, widths = 0;
    if (flags & 16) bulges = static_cast<std::uint32_t>(r.BL());
    if (x.atLeast(DwgVersion::R2010) && (flags & 1024)) ids = static_cast<std::uint32_t>(r.BL());
    if (flags & 32) widths = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, bulges, 2, CountedIn::DataAndHandles);
    CheckCount(x, ids, 2, CountedIn::DataAndHandles);
    CheckCount(x, widths, 4, CountedIn::DataAndHandles);
    std::vector<DwgPoint2> points(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == 0 || !x.atLeast(DwgVersion::R2000))
            points[i] = r.RD2();
        else
            points[i] = r.DD2(points[i - 1]);
    }
    std::vector<double> bulge(count, 0.0);
    for (std::uint32_t i = 0; i < bulges; ++i) {
        const double b = r.BD();
        if (i < count) bulge[i] = b;
    }
    for (std::uint32_t i = 0; i < ids; ++i) r.BL();
    std::vector<std::pair<double, double>> width(count, {0.0, 0.0});
    for (std::uint32_t i = 0; i < widths; ++i) {
        const double a = r.BD(), b = r.BD();
        if (i < count) width[i] = {a, b};
    }
    x.WriteEntityStart("LWPOLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolyline");
    w.integer(90, count);
    int dxfFlags = 0;
    if (flags & 512) dxfFlags |= 1;
    if (flags & 256) dxfFlags |= 128;
    w.integer(Field<OdDbPolyline, "flags">.code, dxfFlags);
    if (flags & 4) w.real(Field<OdDbPolyline, "const_width">.code, constWidth);
    x.OptionalReal(Field<OdDbPolyline, "elevation">, elevation);
    x.OptionalReal(Field<OdDbPolyline, "thickness">, thickness);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.point2(10, points[i].x, points[i].y);
        if (widths) {
            w.real(40, width[i].first);
            w.real(41, width[i].second);
        }
        if (bulge[i] != 0) w.real(42, bulge[i]);
    }
    x.OptionalPoint(Field<OdDbPolyline, "extrusion">, n);
    return true;
}

}  // namespace dwgio
