// Dimensions of every kind in DWG bit order, taken from the DXF groups of their subclasses.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

void Common(Encoding& x, const GroupView& d, DwgPoint2 insertion) {
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2010)) w.RC(static_cast<std::uint8_t>(d.Int(280)));
    w.BD3(d.Point(210, {0, 0, 1}));
    const DwgPoint3 text = d.Point(11);
    w.RD2({text.x, text.y});
    w.BD(text.z);
    const int flags = static_cast<int>(d.Int(70));
    w.RC(static_cast<std::uint8_t>(((flags & 128) ? 0 : 1) | ((flags & 32) ? 2 : 0)));
    x.T(d.Text(1));
    w.BD(d.Angle(53));
    w.BD(d.Angle(51));
    w.BD3({1, 1, 1});
    w.BD(0);
    w.BS(static_cast<std::int16_t>(d.Int(71, 5)));
    w.BS(static_cast<std::int16_t>(d.Int(72, 1)));
    w.BD(d.Real(41, 1));
    w.BD(d.Real(42));
    if (x.atLeast(DwgVersion::R2007)) {
        w.B(d.Int(73) != 0);
        w.B(d.Int(74) != 0);
        w.B(d.Int(75) != 0);
    }
    w.RD2(insertion);
}

void References(Encoding& x, const GroupView& d) {
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, d.Text(3, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    x.H(5, x.ctx.Symbol(SymbolKind::Block, d.Text(2)));
}

}  // namespace

std::uint16_t EncodeDimension(Encoding& x, std::uint16_t type) {
    const GroupView d = x.g.Subclass("AcDbDimension");
    if (d.empty()) return 0;
    DwgBitWriter& w = x.d();
    const bool arc = x.object.dxfName() == OdString(L"ARC_DIMENSION");
    if (arc && type == 0) return 0;
    const int kind = static_cast<int>(d.Int(70)) & 7;
    Common(x, d, x.g.Subclass("AcDbAlignedDimension").Point2(12));
    if (arc) {
        const GroupView a = x.g.Subclass("AcDbArcDimension");
        for (int code : {10, 13, 14, 15}) w.BD3(code == 10 ? d.Point(10) : a.Point(code));
        w.B(a.Int(70) != 0);
        w.BD(a.Real(40));
        w.BD(a.Real(41));
        w.B(a.Int(71) != 0);
        w.BD3(a.Point(16));
        w.BD3(a.Point(17));
    } else if (const GroupView o = x.g.Subclass("AcDbOrdinateDimension"); !o.empty()) {
        w.BD3(d.Point(10));
        w.BD3(o.Point(13));
        w.BD3(o.Point(14));
        w.RC((d.Int(70) & 64) ? 1 : 0);
        type = kTypeDimOrdinate;
    } else if (const GroupView a = x.g.Subclass("AcDbAlignedDimension"); !a.empty()) {
        const bool linear = kind == 0;
        w.BD3(a.Point(13));
        w.BD3(a.Point(14));
        w.BD3(d.Point(10));
        w.BD(a.Angle(52));
        if (linear) w.BD(a.Angle(50));
        type = linear ? kTypeDimLinear : kTypeDimAligned;
    } else if (const GroupView a = x.g.Subclass("AcDb3PointAngularDimension"); !a.empty()) {
        w.BD3(d.Point(10));
        w.BD3(a.Point(13));
        w.BD3(a.Point(14));
        w.BD3(a.Point(15));
        type = kTypeDimAngular3Pt;
    } else if (const GroupView a = x.g.Subclass("AcDb2LineAngularDimension"); !a.empty()) {
        w.RD2(a.Point2(16));
        w.BD3(a.Point(13));
        w.BD3(a.Point(14));
        w.BD3(a.Point(15));
        w.BD3(d.Point(10));
        type = kTypeDimAngular2Line;
    } else if (const GroupView r = x.g.Subclass("AcDbRadialDimension"); !r.empty()) {
        w.BD3(d.Point(10));
        w.BD3(r.Point(15));
        w.BD(r.Real(40));
        type = kTypeDimRadius;
    } else if (const GroupView r = x.g.Subclass("AcDbDiametricDimension"); !r.empty()) {
        w.BD3(r.Point(15));
        w.BD3(d.Point(10));
        w.BD(r.Real(40));
        type = kTypeDimDiameter;
    } else {
        return 0;
    }
    References(x, d);
    return type;
}

}  // namespace dwgio
