// The fields of each entity class in DWG bit order, taken from the class's DXF groups.
#include <cmath>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"

namespace dwgio {
namespace {

// Stands in for group 210 wherever it is absent, since DXF leaves out an extrusion that points
// along Z.
constexpr DwgPoint3 kZAxis{0, 0, 1};

bool Is(const OdDbObject& o, OdRxClass* c) { return o.isKindOf(c); }

void Line(Encoding& x) {
    const GroupView l = x.g.Subclass("AcDbLine");
    const DwgPoint3 a = l.Point(10), b = l.Point(11);
    DwgBitWriter& w = x.d();
    // Both ends must have z exactly 0 for the short form; if just one is off the plane, both z
    // values are written.
    const bool zIsZero = a.z == 0 && b.z == 0;
    w.B(zIsZero);
    w.RD(a.x);
    // Each end coordinate is coded against the start's, so they interleave by axis. For a line
    // from (5,1) to (5,9) the end x equals its default and shrinks to a two-bit code, while y is
    // spelled out.
    w.DD(b.x, a.x);
    w.RD(a.y);
    w.DD(b.y, a.y);
    if (!zIsZero) {
        w.RD(a.z);
        w.DD(b.z, a.z);
    }
    w.BT(l.Real(39));
    w.BE(l.Point(210, kZAxis));
}

// An arc's groups are split over two subclasses: centre, radius, thickness and extrusion under the
// circle's marker, the two angles under its own. The angles must follow the fields it shares with
// a circle.
void CircleOrArc(Encoding& x, bool arc) {
    const GroupView c = x.g.Subclass("AcDbCircle");
    DwgBitWriter& w = x.d();
    w.BD3(c.Point(10));
    w.BD(c.Real(40));
    w.BT(c.Real(39));
    w.BE(c.Point(210, kZAxis));
    if (arc) {
        const GroupView a = x.g.Subclass("AcDbArc");
        w.BD(a.Angle(50));
        w.BD(a.Angle(51));
    }
}

void Point(Encoding& x) {
    const GroupView p = x.g.Subclass("AcDbPoint");
    DwgBitWriter& w = x.d();
    w.BD3(p.Point(10));
    w.BT(p.Real(39));
    w.BE(p.Point(210, kZAxis));
    w.BD(p.Angle(50));
}

// Missing groups fall back to a full turn of a circle: major axis along X, ratio 1, parameters
// from 0 to 2π.
void Ellipse(Encoding& x) {
    const GroupView e = x.g.Subclass("AcDbEllipse");
    DwgBitWriter& w = x.d();
    w.BD3(e.Point(10));
    w.BD3(e.Point(11, {1, 0, 0}));
    w.BD3(e.Point(210, kZAxis));
    w.BD(e.Real(40, 1));
    w.BD(e.Real(41, 0));
    w.BD(e.Real(42, 2 * M_PI));
}

void RayOrXline(Encoding& x, bool ray) {
    const GroupView r = x.g.Subclass(ray ? "AcDbRay" : "AcDbXline");
    x.d().BD3(r.Point(10));
    // The X axis replaces a missing direction, so the line never gets a zero direction for want of
    // the group.
    x.d().BD3(r.Point(11, {1, 0, 0}));
}

// The fields TEXT, ATTRIB and ATTDEF share, with a flag byte saying which are at their defaults.
void TextFields(Encoding& x, int verticalCode) {
    const GroupView t = x.g.Subclass("AcDbText");
    DwgBitWriter& w = x.d();
    const DwgPoint3 p = t.Point(10);
    // Whether an alignment point is written depends on group 11 being present, not on its value,
    // so one equal to the insertion point is still kept.
    const bool hasAlignment = t.Has(11);
    const DwgPoint3 a = t.Point(11, p);
    const double oblique = t.Angle(51), rotation = t.Angle(50), width = t.Real(41, 1.0);
    const int generation = static_cast<int>(t.Int(71)), horizontal = static_cast<int>(t.Int(72));
    // The vertical alignment is looked up in the whole object, not in t, because DXF puts it after
    // a later subclass marker. Its code differs too: 73 for TEXT, 74 for attributes.
    const int vertical = static_cast<int>(x.g.Int(verticalCode));
    // A set bit means the field is left out below, so every test here must match its write. Text
    // with all defaults gives 0xFF; if only the rotation is non-zero, the byte is 0xF7 and one
    // extra double follows.
    std::uint8_t flags = 0;
    if (p.z == 0) flags |= 0x01;
    if (!hasAlignment) flags |= 0x02;
    if (oblique == 0) flags |= 0x04;
    if (rotation == 0) flags |= 0x08;
    if (width == 1.0) flags |= 0x10;
    if (generation == 0) flags |= 0x20;
    if (horizontal == 0) flags |= 0x40;
    if (vertical == 0) flags |= 0x80;
    w.RC(flags);
    if (!(flags & 0x01)) w.RD(p.z);
    w.RD2({p.x, p.y});
    // The alignment point is coded against the insertion point, so it is cheap when the two share
    // a coordinate.
    if (!(flags & 0x02)) w.DD2({a.x, a.y}, {p.x, p.y});
    w.BE(t.Point(210, kZAxis));
    w.BT(t.Real(39));
    if (!(flags & 0x04)) w.RD(oblique);
    if (!(flags & 0x08)) w.RD(rotation);
    // The height has no flag bit, so it is written every time, as 1.0 when its group is absent.
    w.RD(t.Real(40, 1.0));
    if (!(flags & 0x10)) w.RD(width);
    x.T(t.Text(1));
    if (!(flags & 0x20)) w.BS(static_cast<std::int16_t>(generation));
    if (!(flags & 0x40)) w.BS(static_cast<std::int16_t>(horizontal));
    if (!(flags & 0x80)) w.BS(static_cast<std::int16_t>(vertical));
}

// Tries the style named in group 7, then Standard if that name has no handle. The result is still
// 0 when the drawing has no Standard style either.
std::uint64_t StyleOf(Encoding& x, const GroupView& v) {
    std::uint64_t h = x.ctx.Symbol(SymbolKind::TextStyle, v.Text(7, L"Standard"));
    if (h == 0) h = x.ctx.Symbol(SymbolKind::TextStyle, L"Standard");
    return h;
}

void Text(Encoding& x) {
    TextFields(x, 73);
    x.H(5, StyleOf(x, x.g.Subclass("AcDbText")));
}

void Attribute(Encoding& x, bool definition) {
    // Shared text fields come first, then the tag, flags and, for a definition, the prompt. The
    // version checks decide whether a field exists at all, so each must agree with what a reader
    // of that version expects.
    TextFields(x, 74);
    const GroupView a = x.g.Subclass(definition ? "AcDbAttributeDefinition" : "AcDbAttribute");
    DwgBitWriter& w = x.d();
    if (x.atLeast(DwgVersion::R2010)) w.RC(0);
    if (x.atLeast(DwgVersion::R2018)) w.RC(1);  // a single-line attribute
    x.T(a.Text(2));
    w.BS(0);
    w.RC(static_cast<std::uint8_t>(a.Int(70)));
    if (x.atLeast(DwgVersion::R2007)) w.B(a.Int(280) != 0);
    if (definition) {
        if (x.atLeast(DwgVersion::R2010)) w.RC(0);
        x.T(a.Text(3));
    }
    x.H(5, StyleOf(x, x.g.Subclass("AcDbText")));
}

void Mtext(Encoding& x) {
    const GroupView m = x.g.Subclass("AcDbMText");
    DwgBitWriter& w = x.d();
    w.BD3(m.Point(10));
    w.BD3(m.Point(210, kZAxis));
    // An explicit direction in group 11 wins over the angle in group 50, which is turned into a
    // unit vector by its cosine and sine. With neither, the text runs along X.
    DwgPoint3 direction{1, 0, 0};
    if (m.Has(11))
        direction = m.Point(11, direction);
    else if (m.Has(50))
        direction = {std::cos(m.Angle(50)), std::sin(m.Angle(50)), 0};
    w.BD3(direction);
    w.BD(m.Real(41));
    if (x.atLeast(DwgVersion::R2007)) w.BD(m.Real(46));
    w.BD(m.Real(40, 1.0));
    w.BS(static_cast<std::int16_t>(m.Int(71, 1)));
    w.BS(static_cast<std::int16_t>(m.Int(72, 1)));
    w.BD(m.Real(43));
    w.BD(m.Real(42));
    // Long text is split over several 3-groups with the rest in group 1, so the pieces are joined
    // in file order before the single string is written.
    std::wstring text;
    for (const CapturedGroup& grp : m) {
        if (grp.code == 3 || grp.code == 1) text += odUtf8ToWide(grp.text);
    }
    x.T(text);
    w.BS(static_cast<std::int16_t>(m.Int(73, 1)));
    w.BD(m.Real(44, 1.0));
    w.B(false);
    if (x.atLeast(DwgVersion::R2004)) {
        const std::int32_t background =
            static_cast<std::int32_t>(m.Int(90)) & (x.atLeast(DwgVersion::R2018) ? 0x1F : 0x0F);
        // The mask drops the 16 bit before R2018. A value of 17 then becomes 1 and its fill fields
        // still follow, while 16 becomes 0 and nothing does. Bit 0 alone decides whether the
        // scale, colour and last number are present.
        w.BL(background);
        if (background & 1) {
            w.BD(m.Real(45, 1.5));
            DwgColor c;
            c.index = static_cast<std::int16_t>(m.Int(63, 256));
            w.CMC(c);
            w.BL(static_cast<std::int32_t>(m.Int(441)));
        }
    }
    if (x.atLeast(DwgVersion::R2018)) w.B(true);  // not annotative: no further column data
    x.H(5, StyleOf(x, m));
}

// From R2004 each owned handle is listed, and the reader needs the number from OwnedCount to know
// where the list stops. Earlier versions store just the first and last, both 0 when nothing is
// owned. The SEQEND handle closes either form.
void OwnedList(Encoding& x) {
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint64_t h : x.place.owned) x.H(3, h);
    } else {
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.front());
        x.H(4, x.place.owned.empty() ? 0 : x.place.owned.back());
    }
    x.H(3, x.place.seqend);
}

// Counts the same x.place.owned that OwnedList writes, so the two agree. Before R2004 there is no
// count, as the list is given by its ends.
void OwnedCount(Encoding& x) {
    if (x.atLeast(DwgVersion::R2004)) x.d().BL(static_cast<std::int32_t>(x.place.owned.size()));
}

void Insert(Encoding& x, bool multiple) {
    const GroupView i = x.g.Subclass(multiple ? "AcDbMInsertBlock" : "AcDbBlockReference");
    DwgBitWriter& w = x.d();
    w.BD3(i.Point(10));
    WriteInsertScale(x, i);
    w.BD(i.Angle(50));
    w.BD3(i.Point(210, kZAxis));
    // This flag governs three things that must stand or fall together: the count, the handle list
    // and the SEQEND. An insert without attributes has none of them, not even a null SEQEND.
    const bool attributes = !x.place.owned.empty();
    w.B(attributes);
    if (attributes) OwnedCount(x);
    if (multiple) {
        // Column and row counts default to 1, so a grid with missing groups still shows its one
        // block.
        w.BS(static_cast<std::int16_t>(i.Int(70, 1)));
        w.BS(static_cast<std::int16_t>(i.Int(71, 1)));
        w.BD(i.Real(44));
        w.BD(i.Real(45));
    }
    x.H(5, x.ctx.Symbol(SymbolKind::Block, i.Text(2)));
    if (attributes) OwnedList(x);
}

void Lwpolyline(Encoding& x) {
    const GroupView p = x.g.Subclass("AcDbPolyline");
    struct Vertex {
        double x = 0, y = 0, start = 0, end = 0, bulge = 0;
    };
    std::vector<Vertex> vertices;
    for (const CapturedGroup& grp : p) {
        // Group 10 opens a vertex and later groups fill in the newest one.
        if (grp.code == 10) vertices.push_back({grp.real});
        // Groups ahead of the first vertex belong to the polyline itself; skipping them also keeps
        // back() from being called on an empty vector.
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
    // Bulges and widths are stored for all vertices or for none, so a single non-zero value brings
    // in the whole array.
    bool bulges = false, widths = false;
    for (const Vertex& v : vertices) {
        bulges = bulges || v.bulge != 0;
        widths = widths || v.start != 0 || v.end != 0;
    }
    const int dxfFlags = static_cast<int>(p.Int(70));
    const DwgPoint3 normal = p.Point(210, kZAxis);
    // The bits tell the reader which optional fields follow, and some DXF bits move: 1 (closed)
    // becomes 512 and 128 becomes 256. A closed polyline with a constant width and one bulge gives
    // 4 | 16 | 512 = 532.
    std::uint16_t flags = 0;
    // A constant width counts by presence, so a group 43 of 0 is still written.
    if (p.Has(43)) flags |= 4;
    if (p.Real(38) != 0) flags |= 8;
    if (p.Real(39) != 0) flags |= 2;
    if (normal.x != 0 || normal.y != 0 || normal.z != 1) flags |= 1;
    if (bulges) flags |= 16;
    if (widths) flags |= 32;
    if (dxfFlags & 128) flags |= 256;
    if (dxfFlags & 1) flags |= 512;
    DwgBitWriter& w = x.d();
    w.BS(static_cast<std::int16_t>(flags));
    if (flags & 4) w.BD(p.Real(43));
    if (flags & 8) w.BD(p.Real(38));
    if (flags & 2) w.BD(p.Real(39));
    if (flags & 1) w.BD3(normal);
    // All the counts come before any coordinates, and the bulge and width counts repeat the vertex
    // count.
    w.BL(static_cast<std::int32_t>(vertices.size()));
    if (flags & 16) w.BL(static_cast<std::int32_t>(vertices.size()));
    if (flags & 32) w.BL(static_cast<std::int32_t>(vertices.size()));
    // The first point is written in full and each later one against its predecessor. For (0,0),
    // (10,0), (10,5) the second point's y and the third's x match their defaults. A reader must
    // therefore rebuild the points in order.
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
}

// One DXF entity name covers four DWG types, so the subclass marker picks the type and the field
// layout. Each branch writes its own fields, then the vertex count and handles; without a known
// marker nothing is written and 0 is returned.
std::uint16_t Polyline(Encoding& x) {
    DwgBitWriter& w = x.d();
    if (const GroupView p = x.g.Subclass("AcDb2dPolyline"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(70)));
        w.BS(static_cast<std::int16_t>(p.Int(75)));
        w.BD(p.Real(40));
        w.BD(p.Real(41));
        w.BT(p.Real(39));
        // A 2D polyline keeps a single elevation, carried in DXF as the z of a point whose x and y
        // are not used here.
        w.BD(p.Point(10).z);
        w.BE(p.Point(210, kZAxis));
        OwnedCount(x);
        OwnedList(x);
        return kTypePolyline2d;
    }
    if (const GroupView p = x.g.Subclass("AcDb3dPolyline"); !p.empty()) {
        const int flags = static_cast<int>(p.Int(70));
        const int curve = static_cast<int>(p.Int(75));
        // Without the spline bit (4) the curve type is 0 whatever group 75 says. With it, 6 gives
        // 2 and other values give 1, so a 75 of 5 is written as 1.
        w.RC(static_cast<std::uint8_t>((flags & 4) ? (curve == 6 ? 2 : 1) : 0));
        w.RC(static_cast<std::uint8_t>(flags & 1));
        OwnedCount(x);
        OwnedList(x);
        return kTypePolyline3d;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolyFaceMesh"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(71)));
        w.BS(static_cast<std::int16_t>(p.Int(72)));
        OwnedCount(x);
        OwnedList(x);
        return kTypePolylinePface;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolygonMesh"); !p.empty()) {
        // Bit 16 is DXF's mark of a polygon mesh, which the returned type conveys instead: 17 is
        // written as 1.
        w.BS(static_cast<std::int16_t>(p.Int(70) & ~16));
        w.BS(static_cast<std::int16_t>(p.Int(75)));
        for (int code : {71, 72, 73, 74}) w.BS(static_cast<std::int16_t>(p.Int(code)));
        OwnedCount(x);
        OwnedList(x);
        return kTypePolylineMesh;
    }
    return 0;
}

std::uint16_t Vertex(Encoding& x) {
    DwgBitWriter& w = x.d();
    // A face record holds four vertex indices and no position, so it returns before the point and
    // flag fields that the other kinds share.
    if (const GroupView f = x.g.Subclass("AcDbFaceRecord"); !f.empty()) {
        for (int code : {71, 72, 73, 74}) w.BS(static_cast<std::int16_t>(f.Int(code)));
        return kTypeVertexPfaceFace;
    }
    // Tries the markers in turn, with type and v changing together, so the type returned matches
    // the groups that were read.
    std::uint16_t type = kTypeVertex2d;
    GroupView v = x.g.Subclass("AcDb2dVertex");
    if (v.empty()) {
        type = kTypeVertex3d;
        v = x.g.Subclass("AcDb3dPolylineVertex");
    }
    if (v.empty()) {
        type = kTypeVertexMesh;
        v = x.g.Subclass("AcDbPolygonMeshVertex");
    }
    if (v.empty()) {
        type = kTypeVertexPface;
        v = x.g.Subclass("AcDbPolyFaceMeshVertex");
    }
    if (v.empty()) return 0;
    const int flags = static_cast<int>(v.Int(70));
    // Bits 32, 64 and 128 name the vertex kind in DXF and are cleared where the DWG type already
    // does so: a mesh vertex with 64 is written as 0. 2D vertices keep their flags whole.
    w.RC(static_cast<std::uint8_t>(type == kTypeVertex2d ? flags : flags & ~(32 | 64 | 128)));
    w.BD3(v.Point(10));
    if (type == kTypeVertex2d) {
        const double start = v.Real(40), end = v.Real(41);
        // Equal widths are written once, with the minus sign telling the reader that no end width
        // follows: 0.5 and 0.5 become -0.5. Two zero widths take the long form, as zero cannot
        // carry the sign.
        if (start == end && start != 0) {
            w.BD(-start);
        } else {
            w.BD(start);
            w.BD(end);
        }
        w.BD(v.Real(42));
        if (x.atLeast(DwgVersion::R2010)) w.BL(0);
        w.BD(v.Angle(50));
    }
    return type;
}

void SolidOrTrace(Encoding& x) {
    const GroupView t = x.g.Subclass("AcDbTrace");
    DwgBitWriter& w = x.d();
    w.BT(t.Real(39));
    // The corners are stored flat, so the first corner's z serves as the elevation of all four.
    w.BD(t.Point(10).z);
    for (int i = 0; i < 4; ++i) {
        const DwgPoint3 p = t.Point(10 + i);
        w.RD2({p.x, p.y});
    }
    w.BE(t.Point(210, kZAxis));
}

void Face3d(Encoding& x) {
    const GroupView f = x.g.Subclass("AcDbFace");
    DwgBitWriter& w = x.d();
    DwgPoint3 c[4];
    for (int i = 0; i < 4; ++i) c[i] = f.Point(10 + i);
    const int invisible = static_cast<int>(f.Int(70));
    // Says whether the edge flags are absent; when they are not, they come after all the corners,
    // at the very end.
    w.B(invisible == 0);
    w.B(c[0].z == 0);
    w.RD(c[0].x);
    w.RD(c[0].y);
    if (c[0].z != 0) w.RD(c[0].z);
    // Each corner is coded against the one before it, not against the first, so corners have to be
    // written and read in sequence.
    for (int i = 1; i < 4; ++i) {
        w.DD(c[i].x, c[i - 1].x);
        w.DD(c[i].y, c[i - 1].y);
        w.DD(c[i].z, c[i - 1].z);
    }
    if (invisible != 0) w.BS(static_cast<std::int16_t>(invisible));
}

void Spline(Encoding& x) {
    const GroupView s = x.g.Subclass("AcDbSpline");
    DwgBitWriter& w = x.d();
    const int flags = static_cast<int>(s.Int(70));
    const auto knots = s.All(40), weights = s.All(41), controls = s.All(10), fits = s.All(11);
    // A spline drawn through fit points is kept by them, as CAD programs save it: its control
    // points were built from them and are built again on reading.
    const bool fitSpline = !fits.empty() && s.Int(71, 3) == 3 && weights.empty() && (flags & 3) == 0;
    // With no control points the fit form is the only one left, whatever the degree or flags.
    const bool byFit = fitSpline || controls.empty();
    w.BL(byFit ? 2 : 1);
    if (x.atLeast(DwgVersion::R2013)) {
        w.BL(byFit ? 1 : 0);
        w.BL(byFit ? 0 : 15);
    }
    w.BL(static_cast<std::int32_t>(s.Int(71, 3)));
    auto pointAt = [](const CapturedGroup* g) {
        const CapturedGroup* y = g + 1;
        const CapturedGroup* z = g + 2;
        return DwgPoint3{g->real, y->code == g->code + 10 ? y->real : 0, z->code == g->code + 20 ? z->real : 0};
    };
    // The fit form ends with its points: tangents and tolerance go first, and no knots, control
    // points or weights are written.
    if (byFit) {
        w.BD(s.Real(44));
        w.BD3(s.Point(12));
        w.BD3(s.Point(13));
        w.BL(static_cast<std::int32_t>(fits.size()));
        for (const CapturedGroup* f : fits) w.BD3(pointAt(f));
        return;
    }
    // Weights count only when there is one for each control point. Otherwise the spline is written
    // as unweighted, which also keeps weights[i] in range below.
    const bool weighted = !weights.empty() && weights.size() == controls.size();
    w.B((flags & 4) != 0);
    w.B((flags & 1) != 0);
    w.B((flags & 2) != 0);
    w.BD(s.Real(42, 1e-10));
    w.BD(s.Real(43, 1e-10));
    w.BL(static_cast<std::int32_t>(knots.size()));
    w.BL(static_cast<std::int32_t>(controls.size()));
    w.B(weighted);
    for (const CapturedGroup* k : knots) w.BD(k->real);
    // A weight goes directly after its own point rather than in an array of its own.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        w.BD3(pointAt(controls[i]));
        if (weighted) w.BD(weights[i]->real);
    }
}

// The inverse of DXF's caret form of control characters ("^J" a new line, "^ " a caret).
template <class String>
String CaretDecoded(const String& text) {
    String out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        // A caret at the very end has no partner to decode, so it stays as it is.
        if (c != '^' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Control characters lie 0x40 below their letter: "^I" is 0x49 - 0x40 = 9, a tab. A pair
        // outside the range, such as "^a", is kept whole so no text is lost.
        const auto n = text[++i];
        if (n == ' ')
            out += '^';
        else if (n >= 0x40 && n < 0x60)
            out += static_cast<typename String::value_type>(n - 0x40);
        else {
            out += c;
            out += n;
        }
    }
    return out;
}

void Tolerance(Encoding& x) {
    const GroupView t = x.g.Subclass("AcDbFcf");
    DwgBitWriter& w = x.d();
    w.BD3(t.Point(10));
    w.BD3(t.Point(11, {1, 0, 0}));
    w.BD3(t.Point(210, kZAxis));
    x.T(CaretDecoded(t.Text(1)));
    // The same two-step fallback to Standard as for text styles, here among the dimension styles.
    std::uint64_t style = x.ctx.Symbol(SymbolKind::DimStyle, t.Text(3, L"Standard"));
    if (style == 0) style = x.ctx.Symbol(SymbolKind::DimStyle, L"Standard");
    x.H(5, style);
}

void RasterImage(Encoding& x, bool wipeout) {
    const GroupView v = x.g.Subclass(wipeout ? "AcDbWipeout" : "AcDbRasterImage");
    DwgBitWriter& w = x.d();
    w.BL(static_cast<std::int32_t>(v.Int(90)));
    w.BD3(v.Point(10));
    w.BD3(v.Point(11, {1, 0, 0}));
    w.BD3(v.Point(12, {0, 1, 0}));
    // An image without a size group counts as 1 by 1 pixels, not as empty.
    const DwgPoint3 size = v.Point(13, {1, 1, 0});
    w.RD(size.x);
    w.RD(size.y);
    w.BS(static_cast<std::int16_t>(v.Int(70)));
    w.B(v.Int(280) != 0);
    w.RC(static_cast<std::uint8_t>(v.Int(281, 50)));
    w.RC(static_cast<std::uint8_t>(v.Int(282, 50)));
    w.RC(static_cast<std::uint8_t>(v.Int(283)));
    if (x.atLeast(DwgVersion::R2010)) w.B(v.Int(290) != 0);
    // The points of group 14 in order, read pairwise from the group run.
    std::vector<DwgPoint3> boundary;
    for (const CapturedGroup* g = v.begin(); g != v.end(); ++g) {
        if (g->code == 14)
            boundary.push_back({g->real, 0, 0});
        else if (g->code == 24 && !boundary.empty())
            boundary.back().y = g->real;
    }
    const int type = static_cast<int>(v.Int(71, 1));
    w.BS(static_cast<std::int16_t>(type));
    // Type 1 is a rectangle given by two opposite corners, so no count is written and the reader
    // expects exactly two points; resize enforces that. Other types are polygons, with their count
    // in front.
    if (type == 1) {
        boundary.resize(2);
    } else {
        // DXF repeats a polygon's first vertex at its end; DWG does not.
        if (boundary.size() >= 4 && boundary.front().x == boundary.back().x &&
            boundary.front().y == boundary.back().y) {
            // A closed square of five points becomes four, and a triangle of four becomes three;
            // the size check keeps shorter outlines untouched.
            boundary.pop_back();
        }
        w.BL(static_cast<std::int32_t>(boundary.size()));
    }
    for (const DwgPoint3& p : boundary) {
        w.RD(p.x);
        w.RD(p.y);
    }
    // The image definition is only pointed to (5), whereas the reactor in group 360 is owned by
    // the image (3).
    x.H(5, v.Handle(340));
    x.H(3, v.Handle(360));
}

void Mline(Encoding& x) {
    const GroupView m = x.g.Subclass("AcDbMline");
    struct Vertex {
        DwgPoint3 points[3];                                 // position, direction, miter
        std::vector<std::vector<double>> parameters, fills;  // per line
    };
    std::vector<Vertex> vertices;
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        // Splits a code such as 22 into tens and units: axis 22 / 10 - 1 = 1 is y, and which 22 %
        // 10 - 1 = 1 is the direction. Codes such as 10, 41 or 210 fall outside 0 to 2 and fail
        // the range test.
        const int axis = g->code / 10 - 1, which = g->code % 10 - 1;
        if (g->code == 11) vertices.emplace_back();
        if (vertices.empty()) continue;
        Vertex& v = vertices.back();
        if (axis >= 0 && axis <= 2 && which >= 0 && which <= 2) {
            double* p[] = {&v.points[which].x, &v.points[which].y, &v.points[which].z};
            *p[axis] = g->real;
        } else if (g->code == 74) {
            // Group 74 opens the next line of the vertex. Both lists grow together, so a line
            // without fills still holds its place.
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
        // The line count is written once for the whole entity, so every vertex must supply exactly
        // that many lines. Missing ones are written as empty lists and surplus ones are dropped.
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
    // A style handle is preferred; the name is looked up only when there is none.
    if (style == 0) style = x.ctx.Symbol(SymbolKind::MlineStyle, m.Text(2, L"Standard"));
    x.H(5, style);
}

void Leader(Encoding& x) {
    const GroupView l = x.g.Subclass("AcDbLeader");
    // Group 10 starts a point and 20 and 30 complete it, so a vertex without them keeps zeros
    // there.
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
    // These two sizes exist only in the older layouts; writing them from R2010 on would push the
    // flags below out of place.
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
}

// The revision GUID of AC1027+ modeler entities: "{8-4-4-4-12}" hex digits.
void RevisionGuid(DwgBitWriter& w, const std::wstring& guid) {
    std::uint8_t bytes[16] = {};
    std::size_t n = 0;
    for (std::size_t i = 0; i < guid.size() && n < 32; ++i) {
        const wchar_t c = guid[i];
        int v = -1;
        if (c >= L'0' && c <= L'9')
            v = c - L'0';
        else if (c >= L'a' && c <= L'f')
            v = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            v = c - L'A' + 10;
        // Braces and hyphens are passed over without counting, so n is the number of hex digits
        // taken.
        if (v < 0) continue;
        // Two digits build one byte: for "A3" the first leaves 0x0A and the second makes 0x0A << 4
        // | 3 = 0xA3.
        bytes[n / 2] = static_cast<std::uint8_t>(bytes[n / 2] << 4 | v);
        ++n;
    }
    // The first three GUID parts are written as integers and not byte by byte: digits 01020304
    // become 0x01020304. The casts to unsigned keep a first byte of 0x80 or more from being
    // shifted into the sign bit of an int.
    w.BL(static_cast<std::int32_t>(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                   std::uint32_t(bytes[2]) << 8 | bytes[3]));
    w.BS(static_cast<std::int16_t>(bytes[4] << 8 | bytes[5]));
    w.BS(static_cast<std::int16_t>(bytes[6] << 8 | bytes[7]));
    for (int i = 8; i < 16; ++i) w.RC(bytes[i]);
    w.BL(0);
}

// REGION, 3DSOLID and BODY: the text lines of the first modeler format (a line in group 1
// continues in 3-groups) inside the entity; in AC1027+ files the binary form lives in the data
// store, and the entity only says so; earlier files carry binary data inside the entity (second
// format) or as text. The saved wireframe is left for the reader to rebuild.
void ModelerGeometry(Encoding& x, bool solid) {
    const GroupView m = x.g.Subclass("AcDbModelerGeometry");
    std::string data, line;
    bool open = false;
    for (const CapturedGroup* g = m.begin(); g != m.end(); ++g) {
        if (g->code != 1 && g->code != 3) continue;
        // A new group 1 closes the line before it. Carets are decoded only on the joined line, so
        // a pair split between a group 1 and the 3 after it still decodes.
        if (g->code == 1 && open) data += CaretDecoded(line) + '\n', line.clear();
        line += g->text;
        open = true;
    }
    if (open) data += CaretDecoded(line) + '\n';
    const bool binary = data.empty() && x.ctx.dataStoreHandles.count(x.handle);
    // Text in the groups wins, then an entry in the data store, then geometry held in modelerData
    // under this handle. If all three are missing, version stays 0 and the entity is written as
    // empty.
    int version = !data.empty() ? 1 : binary ? 2 : 0;
    // Only a view: it points into data or into the map's entry, so neither may change before the
    // bytes are written.
    std::string_view carried = data;
    if (version == 0) {
        if (auto it = x.ctx.modelerData.find(x.handle); it != x.ctx.modelerData.end()) {
            version = it->second.first;
            carried = it->second.second;
        }
    }
    DwgBitWriter& w = x.d();
    w.B(version == 0);
    if (version != 0) {
        w.B(false);
        w.BS(static_cast<std::int16_t>(version));
    }
    if (version == 1) {
        // The text goes out as one block with its size in front; the zero size after it tells the
        // reader there are no more blocks.
        w.BL(static_cast<std::int32_t>(carried.size()));
        w.rawBytes(carried.data(), carried.size());
        w.BL(0);
    } else if (version == 2 && !binary) {
        // Reached only for bytes carried inside the entity. Geometry in the data store has version
        // 2 as well, but adds no bytes here.
        w.rawBytes(carried.data(), carried.size());
    }
    w.B(false);  // no wireframe
    w.B(version == 0);
    if (version > 1 && x.atLeast(DwgVersion::R2007)) w.BL(0);  // no materials
    if (x.atLeast(DwgVersion::R2013)) {
        w.B(m.Int(290) != 0);
        RevisionGuid(w, m.Text(2));
    }
    if (solid && x.atLeast(DwgVersion::R2007)) x.H(5, x.g.Subclass("AcDb3dSolid").Handle(350));
}

}  // namespace

// A two-bit code picks the shortest form: (1,1,1) gives 3 and no numbers, (1,2,1) gives 1 with y
// and z against 1, (2,2,2) gives 2 with one number, and (2,3,2) gives 0 with y and z against x.
// The all-ones test has to come first, or the x = 1 branch would take that case.
void WriteInsertScale(Encoding& x, const GroupView& reference) {
    DwgBitWriter& w = x.d();
    const double sx = reference.Real(41, 1), sy = reference.Real(42, 1), sz = reference.Real(43, 1);
    if (sx == 1 && sy == 1 && sz == 1) {
        w.BB(3);
    } else if (sx == 1) {
        w.BB(1);
        w.DD(sy, 1.0);
        w.DD(sz, 1.0);
    } else if (sy == sx && sz == sx) {
        w.BB(2);
        w.RD(sx);
    } else {
        w.BB(0);
        w.RD(sx);
        w.DD(sy, sx);
        w.DD(sz, sx);
    }
}

std::uint16_t EncodeLine(Encoding& x, std::uint16_t type) {
    Line(x);
    return type;
}

std::uint16_t EncodeCircle(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, false);
    return type;
}

std::uint16_t EncodeArc(Encoding& x, std::uint16_t type) {
    CircleOrArc(x, true);
    return type;
}

std::uint16_t EncodePoint(Encoding& x, std::uint16_t type) {
    Point(x);
    return type;
}

std::uint16_t EncodeEllipse(Encoding& x, std::uint16_t type) {
    Ellipse(x);
    return type;
}

std::uint16_t EncodeRay(Encoding& x, std::uint16_t type) {
    RayOrXline(x, true);
    return type;
}

std::uint16_t EncodeXline(Encoding& x, std::uint16_t type) {
    RayOrXline(x, false);
    return type;
}

std::uint16_t EncodeText(Encoding& x, std::uint16_t type) {
    Text(x);
    return type;
}

std::uint16_t EncodeAttrib(Encoding& x, std::uint16_t type) {
    Attribute(x, false);
    return type;
}

std::uint16_t EncodeAttdef(Encoding& x, std::uint16_t type) {
    Attribute(x, true);
    return type;
}

std::uint16_t EncodeMtext(Encoding& x, std::uint16_t type) {
    Mtext(x);
    return type;
}

std::uint16_t EncodeLwpolyline(Encoding& x, std::uint16_t type) {
    Lwpolyline(x);
    return type;
}

std::uint16_t EncodeSolid(Encoding& x, std::uint16_t type) {
    SolidOrTrace(x);
    return type;
}

std::uint16_t EncodeTrace(Encoding& x, std::uint16_t type) {
    SolidOrTrace(x);
    return type;
}

std::uint16_t EncodeFace3d(Encoding& x, std::uint16_t type) {
    Face3d(x);
    return type;
}

std::uint16_t EncodeSpline(Encoding& x, std::uint16_t type) {
    Spline(x);
    return type;
}

std::uint16_t EncodeTolerance(Encoding& x, std::uint16_t type) {
    Tolerance(x);
    return type;
}

std::uint16_t EncodeMline(Encoding& x, std::uint16_t type) {
    Mline(x);
    return type;
}

std::uint16_t EncodeLeader(Encoding& x, std::uint16_t type) {
    Leader(x);
    return type;
}

std::uint16_t EncodeRegion(Encoding& x, std::uint16_t type) {
    ModelerGeometry(x, false);
    return type;
}

// Passes true so that the solid's own handle from group 350 is added; regions and bodies have
// none.
std::uint16_t EncodeSolid3d(Encoding& x, std::uint16_t type) {
    ModelerGeometry(x, true);
    return type;
}

std::uint16_t EncodeBody(Encoding& x, std::uint16_t type) {
    ModelerGeometry(x, false);
    return type;
}

// Tables are turned down before anything is written. For the rest the object's class, not the
// incoming type, decides between a single insert and a grid.
std::uint16_t EncodeInsert(Encoding& x, std::uint16_t) {
    const OdDbObject& o = x.object;
    if (Is(o, OdDbTable::desc())) return 0;
    const bool multiple = Is(o, OdDbMInsertBlock::desc());
    Insert(x, multiple);
    return multiple ? kTypeMinsert : kTypeInsert;
}

std::uint16_t EncodePolyline(Encoding& x, std::uint16_t) { return Polyline(x); }

std::uint16_t EncodeVertex(Encoding& x, std::uint16_t) { return Vertex(x); }

// Adds no fields of its own, so the type is all there is to report.
std::uint16_t EncodeSeqend(Encoding&, std::uint16_t type) { return type; }

std::uint16_t EncodeImage(Encoding& x, std::uint16_t type) {
    // Without a type nothing is written, and the 0 is handed back.
    if (type) RasterImage(x, false);
    return type;
}

std::uint16_t EncodeWipeout(Encoding& x, std::uint16_t type) {
    if (type) RasterImage(x, true);
    return type;
}

std::uint16_t EncodeBlock(Encoding& x, std::uint16_t type) {
    auto record = OdDbObjectPtr(x.object.ownerId().openObject());
    // The cast gives null if the owner is some other kind of object, and the name then comes from
    // group 2. The smart pointer above must outlive btr, which only borrows the record.
    const auto* btr = record ? dynamic_cast<const OdDbBlockTableRecord*>(record.get()) : nullptr;
    x.T(btr ? btr->getName().str() : x.g.Text(2));
    return type;
}

std::uint16_t EncodeEndblk(Encoding&, std::uint16_t type) { return type; }

}  // namespace dwgio
