// Dimensions of every kind in DWG bit order, written as the DXF groups of their subclasses.
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Decodes every kind of dimension in three steps that must keep their order. ReadCommon takes the
// fields all kinds share into a DimensionCommon, the kind's own decoder reads its points and
// angles from the same reader, and WriteCommon then takes two handles, starts the entity and
// writes the shared groups. The decoder adds its own subclass groups last. The initial values of
// DimensionCommon stand in for fields that the drawing's version does not store.
struct DimensionCommon {
    int version = 0;
    DwgPoint3 normal{0, 0, 1};
    DwgPoint2 textMidpoint;
    double elevation = 0;
    std::uint8_t flags = 0;
    std::wstring text;
    double textRotation = 0, horizontal = 0;
    int attachment = 5, spacingStyle = 1;
    double spacingFactor = 1, measurement = 0;
    bool flipArrow1 = false, flipArrow2 = false;
    DwgPoint2 cloneInsertion;
};

DimensionCommon ReadCommon(Decoding& x) {
    DwgBitReader& r = x.d();
    DimensionCommon c;
    if (x.atLeast(DwgVersion::R2010)) c.version = r.RC();
    c.normal = r.BD3();
    c.textMidpoint = r.RD2();
    c.elevation = r.BD();
    c.flags = r.RC();
    c.text = x.T();
    c.textRotation = r.BD();
    c.horizontal = r.BD();
    // Both values are dropped, but they must be read or every later field would start at the wrong
    // bit.
    r.BD3();  // insertion scale and rotation of the dimension's block: always identity here
    r.BD();
    // R13 and R14 keep neither the text's attachment and spacing nor the measurement.
    if (x.atLeast(DwgVersion::R2000)) {
        c.attachment = r.BS();
        c.spacingStyle = r.BS();
        c.spacingFactor = r.BD();
        c.measurement = r.BD();
    }
    if (x.atLeast(DwgVersion::R2007)) {
        // This bit is read past to reach the two arrow flags behind it.
        r.B();
        c.flipArrow1 = r.B();
        c.flipArrow2 = r.B();
    }
    c.cloneInsertion = r.RD2();
    return c;
}

// The common groups; `kind` is the DXF type number of the dimension (0 rotated .. 6 ordinate).
void WriteCommon(Decoding& x, const char* dxfType, const DimensionCommon& c, int kind, const DwgPoint3& defPoint,
                 int extraFlags = 0) {
    // The style handle is stored before the block handle, though the block's name is written
    // first. Reading them here moves the handle stream on, so this function can run only once per
    // dimension.
    const std::uint64_t style = x.H();
    const std::uint64_t block = x.H();
    x.WriteEntityStart(dxfType);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbDimension");
    if (x.atLeast(DwgVersion::R2010)) w.integer(280, c.version);
    using D = OdDbDimension;
    x.WriteName(Field<D, "geometry">.code, block);
    WritePoint(w, Field<D, "defpoint">.code, defPoint);
    // The midpoint is stored flat; the elevation supplies its z.
    w.point(Field<D, "text_midpoint">.code, c.textMidpoint.x, c.textMidpoint.y, c.elevation);
    // Stored flags: bit 0 set when the text sits at its default place, bit 1 for a block
    // referenced by this dimension only.
    int flags = kind | extraFlags;
    // Bit 0 works in reverse: clear means the text was moved, which DXF marks with 128. A rotated
    // dimension with stored flags 2 gives 0 + 128 + 32 = 160, and with 3 it gives 32.
    if (!(c.flags & 1)) flags |= 128;
    if (c.flags & 2) flags |= 32;
    w.integer(Field<D, "dimtype">.code, flags);
    w.integer(Field<D, "attachment_point">.code, c.attachment);
    x.OptionalInt(Field<D, "line_spacing_style">, c.spacingStyle);
    x.OptionalReal(Field<D, "line_spacing_factor">, c.spacingFactor);
    if (x.atLeast(DwgVersion::R2000)) w.real(Field<D, "actual_measurement">.code, c.measurement);
    if (x.atLeast(DwgVersion::R2007)) {
        w.integer(73, 0);
        w.integer(74, c.flipArrow1 ? 1 : 0);
        w.integer(75, c.flipArrow2 ? 1 : 0);
    }
    // Drawings hold a lone space where their DXF twins write an empty override: the measurement
    // shows, as in the program that wrote them.
    if (c.text == L" ")
        w.ascii(Field<D, "text">.code, "");
    else if (!c.text.empty())
        w.text(Field<D, "text">.code, c.text);
    x.OptionalAngle(Field<D, "text_rotation">, c.textRotation);
    x.OptionalAngle(Field<D, "horizontal_direction">, c.horizontal);
    x.OptionalPoint(Field<D, "extrusion">, c.normal);
    x.WriteName(Field<D, "dimstyle">.code, style);
}

void LinearOrAligned(Decoding& x, bool linear) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    // Declarators in one statement are initialized from left to right, so the points are read in
    // the order they are named. Reordering them would swap the points without any error.
    const DwgPoint3 line1 = r.BD3(), line2 = r.BD3(), def = r.BD3();
    const double oblique = r.BD();
    // Only rotated dimensions store this angle. Aligned ones must not read it, and the 0 stands in
    // for it.
    const double rotation = linear ? r.BD() : 0.0;
    WriteCommon(x, "DIMENSION", c, linear ? 0 : 1, def);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbAlignedDimension");
    using A = OdDbAlignedDimension;
    // This point is stored with two coordinates, so its z is given as 0.
    x.OptionalPoint(Field<A, "insert">, {c.cloneInsertion.x, c.cloneInsertion.y, 0});
    WritePoint(w, Field<A, "defpoint2">.code, line1);
    WritePoint(w, Field<A, "defpoint3">.code, line2);
    x.OptionalAngle(Field<A, "angle">, rotation);
    x.OptionalAngle(Field<A, "oblique_angle">, oblique);
    // A rotated dimension is an aligned one with this further marker, which has no groups of its
    // own here.
    if (linear) w.ascii(100, "AcDbRotatedDimension");
}

void Radial(Decoding& x, bool diameter) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    // Diameters store their far chord point first.
    DwgPoint3 def = r.BD3(), chord = r.BD3();
    // After the swap `def` is the common definition point and `chord` the subclass's own point for
    // both kinds, so the code below need not tell them apart.
    if (diameter) std::swap(def, chord);
    const double leader = r.BD();
    WriteCommon(x, "DIMENSION", c, diameter ? 3 : 4, def);
    x.w.ascii(100, diameter ? "AcDbDiametricDimension" : "AcDbRadialDimension");
    using R = OdDbRadialDimension;
    using Dia = OdDbDiametricDimension;
    WritePoint(x.w, (diameter ? Field<Dia, "defpoint4"> : Field<R, "defpoint4">).code, chord);
    x.w.real((diameter ? Field<Dia, "leader_length"> : Field<R, "leader_length">).code, leader);
}

}  // namespace

bool DecodeOrdinateDimension(Decoding& x) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    const DwgPoint3 def = r.BD3(), feature = r.BD3(), leader = r.BD3();
    const std::uint8_t ordinateFlags = r.RC();
    // Bit 0 of the stored byte becomes 64 in the DXF type: 6 alone without it, 6 + 64 = 70 with
    // it, before the common flags are added.
    WriteCommon(x, "DIMENSION", c, 6, def, (ordinateFlags & 1) ? 64 : 0);
    x.w.ascii(100, "AcDbOrdinateDimension");
    WritePoint(x.w, Field<OdDbOrdinateDimension, "defpoint2">.code, feature);
    WritePoint(x.w, Field<OdDbOrdinateDimension, "defpoint3">.code, leader);
    return true;
}

bool DecodeLinearDimension(Decoding& x) {
    LinearOrAligned(x, true);
    return true;
}

bool DecodeAlignedDimension(Decoding& x) {
    LinearOrAligned(x, false);
    return true;
}

bool DecodeAngular3PointDimension(Decoding& x) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    // The center is stored last and goes out as the fourth definition point, after one point for
    // each side of the angle.
    const DwgPoint3 def = r.BD3(), line1 = r.BD3(), line2 = r.BD3(), center = r.BD3();
    WriteCommon(x, "DIMENSION", c, 5, def);
    x.w.ascii(100, "AcDb3PointAngularDimension");
    using A = OdDb3PointAngularDimension;
    WritePoint(x.w, Field<A, "defpoint2">.code, line1);
    WritePoint(x.w, Field<A, "defpoint3">.code, line2);
    WritePoint(x.w, Field<A, "defpoint4">.code, center);
    return true;
}

bool DecodeAngular2LineDimension(Decoding& x) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    const DwgPoint2 arc = r.RD2();
    const DwgPoint3 line1Start = r.BD3(), line1End = r.BD3(), line2Start = r.BD3(), line2End = r.BD3();
    // The end of the second line serves as the common definition point, so the subclass groups
    // hold just three of the four line points.
    WriteCommon(x, "DIMENSION", c, 2, line2End);
    x.w.ascii(100, "AcDb2LineAngularDimension");
    using A = OdDb2LineAngularDimension;
    WritePoint(x.w, Field<A, "defpoint2">.code, line1Start);
    WritePoint(x.w, Field<A, "defpoint3">.code, line1End);
    WritePoint(x.w, Field<A, "defpoint4">.code, line2Start);
    // The arc's point is the first one stored but the last written. It has no z of its own and
    // takes the dimension's elevation.
    x.w.point(Field<A, "defpoint5">.code, arc.x, arc.y, c.elevation);
    return true;
}

bool DecodeRadiusDimension(Decoding& x) {
    Radial(x, false);
    return true;
}

bool DecodeDiameterDimension(Decoding& x) {
    Radial(x, true);
    return true;
}

bool DecodeArcDimension(Decoding& x) {
    DwgBitReader& r = x.d();
    const DimensionCommon c = ReadCommon(x);
    const DwgPoint3 def = r.BD3(), line1 = r.BD3(), line2 = r.BD3(), center = r.BD3();
    const bool partial = r.B();
    const double startParam = r.BD(), endParam = r.BD();
    const bool hasLeader = r.B();
    const DwgPoint3 leader1 = r.BD3(), leader2 = r.BD3();
    // Arc dimensions have their own entity name but share type number 5 with the three-point
    // angular kind.
    WriteCommon(x, "ARC_DIMENSION", c, 5, def);
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbArcDimension");
    using A = OdDbArcDimension;
    WritePoint(w, Field<A, "defpoint2">.code, line1);
    WritePoint(w, Field<A, "defpoint3">.code, line2);
    WritePoint(w, Field<A, "defpoint4">.code, center);
    w.integer(70, partial ? 1 : 0);
    // These two parameters are written as stored, without a change to degrees.
    w.real(40, startParam);
    w.real(41, endParam);
    w.integer(71, hasLeader ? 1 : 0);
    WritePoint(w, 16, leader1);
    WritePoint(w, 17, leader2);
    return true;
}

}  // namespace dwgio
