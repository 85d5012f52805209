// Dimensions of every kind in DWG bit order, taken from the DXF groups of their subclasses.
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

using D = OdDbDimension;

// Writes the part shared by all dimension kinds, ahead of the kind's own points. The stream
// carries no field names, so a field added, dropped or moved here shifts all that a reader takes
// after it.
void Common(Encoding& x, const GroupView& d, DwgPoint2 insertion) {
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2010)) w.RC(static_cast<std::uint8_t>(d.Int(280)));
    w.BD3(d.Point(Field<D, "extrusion">));
    const DwgPoint3 text = d.Point(Field<D, "text_midpoint">);
    w.RD2({text.x, text.y});
    w.BD(text.z);
    const int flags = static_cast<int>(d.Int(Field<D, "dimtype">));
    // Bit 0 is the inverse of dimtype's 128 and bit 1 repeats its 32: a dimtype of 160 gives 0 | 2
    // = 2, while 32 gives 1 | 2 = 3.
    w.RC(static_cast<std::uint8_t>(((flags & 128) ? 0 : 1) | ((flags & 32) ? 2 : 0)));
    x.T(d.Text(Field<D, "text">));
    w.BD(d.Angle(Field<D, "text_rotation">));
    w.BD(d.Angle(Field<D, "horizontal_direction">));
    w.BD3({1, 1, 1});
    w.BD(0);
    w.BS(static_cast<std::int16_t>(d.Int(Field<D, "attachment_point">)));
    w.BS(static_cast<std::int16_t>(d.Int(Field<D, "line_spacing_style">)));
    w.BD(d.Real(Field<D, "line_spacing_factor">));
    w.BD(d.Real(Field<D, "actual_measurement">));
    if (x.atLeast(DwgVersion::R2007)) {
        w.B(d.Int(73) != 0);
        w.B(d.Int(74) != 0);
        w.B(d.Int(75) != 0);
    }
    w.RD2(insertion);
}

void References(Encoding& x, const GroupView& d) {
    // Standard steps in twice: as the name when the group is absent, and again when the named
    // style yields no handle. The geometry block has no such fallback.
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, d.Text(Field<D, "dimstyle">.code, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
    x.H(5, x.ctx.Symbol(SymbolKind::Block, d.Text(Field<D, "geometry">)));
}

}  // namespace

// The subclass that is present picks the branch and, except for arcs, replaces the incoming type.
// The common part goes first, then the kind's fields, then the style and block references. A
// result of 0 means the dimension was not encoded.
std::uint16_t EncodeDimension(Encoding& x, std::uint16_t type) {
    const GroupView d = x.g.Subclass("AcDbDimension");
    if (d.empty()) return 0;
    DwgBitWriter& w = x.d();
    const bool arc = x.object.dxfName() == OdString(L"ARC_DIMENSION");
    // Arcs return the incoming type unchanged, so a zero type has to be turned down here, before
    // any bit is written.
    if (arc && type == 0) return 0;
    const OdDbField& defPoint = Field<D, "defpoint">;
    const int kind = static_cast<int>(d.Int(Field<D, "dimtype">)) & 7;
    // The insertion point sits in the common part, so it is fetched from the aligned subclass
    // before the kind is known.
    Common(x, d, x.g.Subclass("AcDbAlignedDimension").Point2(Field<OdDbAlignedDimension, "insert">));
    if (arc) {
        using A = OdDbArcDimension;
        const GroupView a = x.g.Subclass("AcDbArcDimension");
        w.BD3(d.Point(defPoint));
        for (const OdDbField* f : {&Field<A, "defpoint2">, &Field<A, "defpoint3">, &Field<A, "defpoint4">})
            w.BD3(a.Point(*f));
        w.B(a.Int(70) != 0);
        w.BD(a.Real(40));
        w.BD(a.Real(41));
        w.B(a.Int(71) != 0);
        w.BD3(a.Point(16));
        w.BD3(a.Point(17));
    } else if (const GroupView o = x.g.Subclass("AcDbOrdinateDimension"); !o.empty()) {
        w.BD3(d.Point(defPoint));
        w.BD3(o.Point(Field<OdDbOrdinateDimension, "defpoint2">));
        w.BD3(o.Point(Field<OdDbOrdinateDimension, "defpoint3">));
        w.RC((d.Int(Field<D, "dimtype">) & 64) ? 1 : 0);
        type = kTypeDimOrdinate;
    } else if (const GroupView a = x.g.Subclass("AcDbAlignedDimension"); !a.empty()) {
        using A = OdDbAlignedDimension;
        // Rotated dimensions carry the aligned subclass too, so the low three bits of dimtype tell
        // the two apart: 32 & 7 is 0, linear, and 33 & 7 is 1, aligned. Only the linear form has
        // the extra angle.
        const bool linear = kind == 0;
        w.BD3(a.Point(Field<A, "defpoint2">));
        w.BD3(a.Point(Field<A, "defpoint3">));
        w.BD3(d.Point(defPoint));
        w.BD(a.Angle(Field<A, "oblique_angle">));
        if (linear) w.BD(a.Angle(Field<A, "angle">));
        type = linear ? kTypeDimLinear : kTypeDimAligned;
    } else if (const GroupView a = x.g.Subclass("AcDb3PointAngularDimension"); !a.empty()) {
        using A = OdDb3PointAngularDimension;
        w.BD3(d.Point(defPoint));
        w.BD3(a.Point(Field<A, "defpoint2">));
        w.BD3(a.Point(Field<A, "defpoint3">));
        w.BD3(a.Point(Field<A, "defpoint4">));
        type = kTypeDimAngular3Pt;
    } else if (const GroupView a = x.g.Subclass("AcDb2LineAngularDimension"); !a.empty()) {
        using A = OdDb2LineAngularDimension;
        // This point leads and is a plain 2D pair, while the definition point comes last; in the
        // three-point kind the definition point leads.
        w.RD2(a.Point2(Field<A, "defpoint5">));
        w.BD3(a.Point(Field<A, "defpoint2">));
        w.BD3(a.Point(Field<A, "defpoint3">));
        w.BD3(a.Point(Field<A, "defpoint4">));
        w.BD3(d.Point(defPoint));
        type = kTypeDimAngular2Line;
    } else if (const GroupView r = x.g.Subclass("AcDbRadialDimension"); !r.empty()) {
        w.BD3(d.Point(defPoint));
        w.BD3(r.Point(Field<OdDbRadialDimension, "defpoint4">));
        w.BD(r.Real(Field<OdDbRadialDimension, "leader_length">));
        type = kTypeDimRadius;
    } else if (const GroupView r = x.g.Subclass("AcDbDiametricDimension"); !r.empty()) {
        // The order is the reverse of the radial kind's: defpoint4 first, then the definition
        // point.
        w.BD3(r.Point(Field<OdDbDiametricDimension, "defpoint4">));
        w.BD3(d.Point(defPoint));
        w.BD(r.Real(Field<OdDbDiametricDimension, "leader_length">));
        type = kTypeDimDiameter;
    } else {
        return 0;
    }
    References(x, d);
    return type;
}

}  // namespace dwgio
