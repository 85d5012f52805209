// The fields of each entity class in DWG bit order, written as the class's DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

// Turns the stored fields of the basic entity classes into DXF groups. Each Decode function hands
// the shared Decoding to a helper, which first reads all it needs, data fields through x.d() and
// references through x.H(), and only then calls WriteEntityStart and writes the groups to x.w.
// Both streams move forward only as they are read, so fields that are not written must still be
// read in their place. Entities that own others also leave the owned handles and the closing
// SEQEND handle in x.out.more(). Damaged counts and unknown layouts end in Fail.
void CheckCount(Decoding& x, std::uint64_t count, std::size_t minBitsEach) {
    // An element may lie in the data or in the handle stream, so the bits left in both are pooled.
    const std::size_t available = x.d().remaining() + x.s.handles.remaining();
    if (minBitsEach == 0) minBitsEach = 1;
    // The added 1 leaves a little slack: with 100 bits left and 8 needed for each, 13 elements
    // pass and 14 fail. Counts are checked before they size a vector or drive a loop.
    if (count > available / minBitsEach + 1) Fail("an entity's element count is damaged");
}

void Line(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 a, b;
    if (!x.atLeast(DwgVersion::R2000)) {
        a = r.BD3();
        b = r.BD3();
    } else {
        // From R2000 both x values come first, then both y values. Each end coordinate is read
        // against the start's as its default, so the start must be read first. With this bit set
        // no z is stored and both keep their initial value.
        const bool zIsZero = r.B();
        a.x = r.RD();
        b.x = r.DD(a.x);
        a.y = r.RD();
        b.y = r.DD(a.y);
        if (!zIsZero) {
            a.z = r.RD();
            b.z = r.DD(a.z);
        }
    }
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    x.WriteEntityStart("LINE");
    x.w.ascii(100, "AcDbLine");
    x.Thickness(thickness);
    x.w.point(10, a.x, a.y, a.z);
    x.w.point(11, b.x, b.y, b.z);
    x.Extrusion(n);
}

void CircleOrArc(Decoding& x, bool arc) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3();
    const double radius = r.BD();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    double start = 0, end = 0;
    if (arc) {
        start = r.BD();
        end = r.BD();
    }
    x.WriteEntityStart(arc ? "ARC" : "CIRCLE");
    x.w.ascii(100, "AcDbCircle");
    x.Thickness(thickness);
    x.w.point(10, c.x, c.y, c.z);
    x.w.real(40, radius);
    x.Extrusion(n);
    if (arc) {
        // An ARC carries the circle's subclass and then its own, which holds just the angles,
        // turned from radians to degrees.
        x.w.ascii(100, "AcDbArc");
        x.w.real(50, Decoding::Degrees(start));
        x.w.real(51, Decoding::Degrees(end));
    }
}

void Point(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3();
    const double thickness = r.BT();
    const DwgPoint3 n = r.BE();
    const double angle = r.BD();
    x.WriteEntityStart("POINT");
    x.w.ascii(100, "AcDbPoint");
    x.w.point(10, p.x, p.y, p.z);
    x.Thickness(thickness);
    x.Extrusion(n);
    // Zero is the DXF default, so the group is left out; an angle of pi/4 goes out as 45.
    if (angle != 0) x.w.real(50, Decoding::Degrees(angle));
}

void Ellipse(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 c = r.BD3(), major = r.BD3(), n = r.BD3();
    const double ratio = r.BD(), start = r.BD(), end = r.BD();
    x.WriteEntityStart("ELLIPSE");
    x.w.ascii(100, "AcDbEllipse");
    x.w.point(10, c.x, c.y, c.z);
    x.w.point(11, major.x, major.y, major.z);
    x.Extrusion(n);
    x.w.real(40, ratio);
    // The start and end are ellipse parameters, which DXF also keeps in radians, so they are not
    // converted.
    x.w.real(41, start);
    x.w.real(42, end);
}

// Both entities store the same two values, so `ray` changes only the names written.
void RayOrXline(Decoding& x, bool ray) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3(), v = r.BD3();
    x.WriteEntityStart(ray ? "RAY" : "XLINE");
    x.w.ascii(100, ray ? "AcDbRay" : "AcDbXline");
    x.w.point(10, p.x, p.y, p.z);
    x.w.point(11, v.x, v.y, v.z);
}

// The initial values are the ones meant when a file leaves a field out, such as a width factor of
// 1 or a normal along z. ReadText does not fill `style`: it is a handle, which the callers read
// themselves.
struct TextFields {
    double elevation = 0;
    DwgPoint2 insertion, alignment;
    DwgPoint3 normal{0, 0, 1};
    double thickness = 0, oblique = 0, rotation = 0, height = 0, widthFactor = 1;
    std::wstring text;
    int generation = 0, horizontal = 0, vertical = 0;
    std::uint64_t style = 0;
};

TextFields ReadText(Decoding& x) {
    DwgBitReader& r = x.d();
    TextFields t;
    // R13 and R14 store every field; later files leave out those with a flag bit set.
    const std::uint8_t flags = x.atLeast(DwgVersion::R2000) ? r.RC() : 0;
    if (!x.atLeast(DwgVersion::R2000)) {
        t.elevation = r.BD();
        t.insertion = r.RD2();
        t.alignment = r.RD2();
        t.normal = r.BE();
        t.thickness = r.BT();
        t.oblique = r.BD();
        t.rotation = r.BD();
        t.height = r.BD();
        t.widthFactor = r.BD();
        t.text = x.T();
        t.generation = r.BS();
        t.horizontal = r.BS();
        t.vertical = r.BS();
        return t;
    }
    // A set bit means the field is absent and its initial value holds. With flags 0xFB just the
    // oblique angle is stored, next to the insertion, normal, thickness, height and text, which
    // have no bit.
    if (!(flags & 0x01)) t.elevation = r.RD();
    t.insertion = r.RD2();
    if (!(flags & 0x02)) {
        // The alignment point is read against the insertion point, which must therefore be known
        // by now.
        t.alignment.x = r.DD(t.insertion.x);
        t.alignment.y = r.DD(t.insertion.y);
    }
    t.normal = r.BE();
    t.thickness = r.BT();
    if (!(flags & 0x04)) t.oblique = r.RD();
    if (!(flags & 0x08)) t.rotation = r.RD();
    t.height = r.RD();
    if (!(flags & 0x10)) t.widthFactor = r.RD();
    t.text = x.T();
    if (!(flags & 0x20)) t.generation = r.BS();
    if (!(flags & 0x40)) t.horizontal = r.BS();
    if (!(flags & 0x80)) t.vertical = r.BS();
    return t;
}

// Writes the groups that TEXT, ATTRIB and ATTDEF share. The vertical alignment is left to the
// callers, since its group is 73 for TEXT and 74 for attributes. A null `subclass` writes no
// closing marker, for callers that add their own.
void WriteText(Decoding& x, const TextFields& t, const char* subclass) {
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbText");
    x.Thickness(t.thickness);
    w.point(10, t.insertion.x, t.insertion.y, t.elevation);
    w.real(40, t.height);
    w.text(1, t.text);
    if (t.rotation != 0) w.real(50, Decoding::Degrees(t.rotation));
    if (t.widthFactor != 1) w.real(41, t.widthFactor);
    if (t.oblique != 0) w.real(51, Decoding::Degrees(t.oblique));
    x.WriteName(7, t.style);
    if (t.generation != 0) w.integer(71, t.generation);
    if (t.horizontal != 0) w.integer(72, t.horizontal);
    // The second point matters only when the text is not aligned left on its baseline, so with
    // both alignments 0 it is left out.
    if (t.horizontal != 0 || t.vertical != 0) w.point(11, t.alignment.x, t.alignment.y, t.elevation);
    x.Extrusion(t.normal);
    if (subclass) w.ascii(100, subclass);
}

void Text(Decoding& x) {
    TextFields t = ReadText(x);
    t.style = x.H();
    x.WriteEntityStart("TEXT");
    WriteText(x, t, "AcDbText");
    if (t.vertical != 0) x.w.integer(73, t.vertical);
}

void Attribute(Decoding& x, bool definition) {
    DwgBitReader& r = x.d();
    TextFields t = ReadText(x);
    if (x.atLeast(DwgVersion::R2010)) r.RC();  // version
    if (x.atLeast(DwgVersion::R2018)) {
        const std::uint8_t kind = r.RC();
        // Kinds 0 and 1 go on with the layout below. A higher one stops here, before its fields
        // could be misread.
        if (kind > 1) Fail("multi-line attributes are not decoded");
    }
    const std::wstring tag = x.T();
    r.BS();  // field length
    const std::uint8_t flags = r.RC();
    bool lockPosition = false;
    if (x.atLeast(DwgVersion::R2007)) lockPosition = r.B();
    std::wstring prompt;
    if (definition) {
        // Definitions have one more byte ahead of the prompt from R2010 on. It is read past so
        // that the prompt is found.
        if (x.atLeast(DwgVersion::R2010)) r.RC();
        prompt = x.T();
    }
    t.style = x.H();
    x.WriteEntityStart(definition ? "ATTDEF" : "ATTRIB");
    WriteText(x, t, nullptr);
    DxfGroupWriter& w = x.w;
    if (definition) {
        w.ascii(100, "AcDbAttributeDefinition");
        w.text(3, prompt);
    } else {
        w.ascii(100, "AcDbAttribute");
    }
    w.text(2, tag);
    w.integer(70, flags);
    if (t.vertical != 0) w.integer(74, t.vertical);
    if (lockPosition) w.integer(280, 1);
}

void Mtext(Decoding& x) {
    DwgBitReader& r = x.d();
    const DwgPoint3 p = r.BD3(), n = r.BD3(), dir = r.BD3();
    const double width = r.BD();
    // The rectangle and extents sizes are not written, but skipping their reads would shift every
    // field after them.
    if (x.atLeast(DwgVersion::R2007)) r.BD();  // rectangle height
    const double height = r.BD();
    const int attachment = r.BS();
    const int drawing = r.BS();
    r.BD();  // extents height
    r.BD();  // extents width
    const std::wstring text = x.T();
    int spacingStyle = 1;
    double spacingFactor = 1;
    if (x.atLeast(DwgVersion::R2000)) {
        spacingStyle = r.BS();
        spacingFactor = r.BD();
        r.B();
    }
    std::uint32_t background = 0;
    double fillScale = 1.5;
    DwgColor fillColor;
    std::uint32_t fillTransparency = 0;
    if (x.atLeast(DwgVersion::R2004)) {
        background = static_cast<std::uint32_t>(r.BL());
        // The fill fields are stored when bit 0 is set or, from R2018, when 0x10 is. They have to
        // be read in both cases, while the fill groups below are written for bit 0 alone.
        if (background & (x.atLeast(DwgVersion::R2018) ? 0x10 : 0x01) || (background & 1)) {
            fillScale = r.BD();
            fillColor = x.CMC();
            fillTransparency = static_cast<std::uint32_t>(r.BL());
        }
    }
    const std::uint64_t style = x.H();
    x.WriteEntityStart("MTEXT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbMText");
    w.point(10, p.x, p.y, p.z);
    w.real(40, height);
    w.real(41, width);
    w.integer(71, attachment);
    w.integer(72, drawing);
    // Long texts go as 3-groups of 250 characters followed by the rest in group 1.
    std::size_t pos = 0;
    // A text of 600 characters gives two 3-groups and 100 characters in group 1. One of exactly
    // 250 goes whole into group 1, and an empty one still writes an empty group 1.
    while (text.size() - pos > 250) {
        w.text(3, std::wstring_view(text).substr(pos, 250));
        pos += 250;
    }
    w.text(1, std::wstring_view(text).substr(pos));
    x.WriteName(7, style);
    x.Extrusion(n);
    w.point(11, dir.x, dir.y, dir.z);
    w.integer(73, spacingStyle);
    w.real(44, spacingFactor);
    if (background & 1) {
        w.integer(90, static_cast<std::int32_t>(background));
        if (fillColor.index != 256) w.integer(63, fillColor.index);
        w.real(45, fillScale);
        w.integer(441, static_cast<std::int32_t>(fillTransparency));
    }
}

// From R2004 every owned handle is listed. Earlier files hold just the first and last of a chain,
// which are read past here, so `owned` then stays empty. The SEQEND handle follows in both forms.
void ReadOwnedList(Decoding& x, std::uint32_t owned) {
    if (x.atLeast(DwgVersion::R2004)) {
        for (std::uint32_t i = 0; i < owned; ++i) x.out.more().owned.push_back(x.H());
    } else {
        x.H();
        x.H();
    }
    x.out.more().seqend = x.H();
}

void Insert(Decoding& x, bool multiple) {
    DwgBitReader& r = x.d();
    const InsertPlacement placement = ReadInsertPlacement(x);
    const bool hasAttributes = r.B();
    std::uint32_t owned = 0;
    // Older files store no count. `owned` stays 0 for them, and ReadOwnedList does not look at it.
    if (x.atLeast(DwgVersion::R2004) && hasAttributes) {
        owned = static_cast<std::uint32_t>(r.BL());
        CheckCount(x, owned, 8);
    }
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    if (multiple) {
        columns = r.BS();
        rows = r.BS();
        columnSpacing = r.BD();
        rowSpacing = r.BD();
    }
    // The block's handle precedes those of the attributes, so it must be read before ReadOwnedList
    // runs. Without attributes there is no list and no SEQEND handle to read.
    const std::uint64_t block = x.H();
    if (hasAttributes) ReadOwnedList(x, owned);
    // Both kinds are INSERT in DXF; the subclass tells them apart.
    x.WriteEntityStart("INSERT");
    DxfGroupWriter& w = x.w;
    w.ascii(100, multiple ? "AcDbMInsertBlock" : "AcDbBlockReference");
    if (hasAttributes) w.integer(66, 1);
    WriteInsertPlacement(x, block, placement);
    if (multiple) {
        w.integer(70, columns);
        w.integer(71, rows);
        w.real(44, columnSpacing);
        w.real(45, rowSpacing);
    }
    x.Extrusion(placement.normal);
}

void Lwpolyline(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint16_t flags = static_cast<std::uint16_t>(r.BS());
    double constWidth = 0, elevation = 0, thickness = 0;
    DwgPoint3 n{0, 0, 1};
    // The optional fields follow in this order, not in the order of their bits. A cleared bit
    // means nothing is stored and the initial value holds.
    if (flags & 4) constWidth = r.BD();
    if (flags & 8) elevation = r.BD();
    if (flags & 2) thickness = r.BD();
    if (flags & 1) n = r.BD3();
    const std::uint32_t count = static_cast<std::uint32_t>(r.BL());
    CheckCount(x, count, 4);
    std::uint32_t bulges = 0, ids = 0, widths = 0;
    if (flags & 16) bulges = static_cast<std::uint32_t>(r.BL());
    if (x.atLeast(DwgVersion::R2010) && (flags & 1024)) ids = static_cast<std::uint32_t>(r.BL());
    if (flags & 32) widths = static_cast<std::uint32_t>(r.BL());
    // All the counts are checked before the first vector is sized. The minimums are the fewest
    // bits an element can take: 2 for a bulge, 4 for a pair of widths.
    CheckCount(x, bulges, 2);
    CheckCount(x, ids, 2);
    CheckCount(x, widths, 4);
    std::vector<DwgPoint2> points(count);
    // The first vertex is two raw doubles. From R2000 each later one is read against the vertex
    // before it, so the vertices cannot be read out of order.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == 0 || !x.atLeast(DwgVersion::R2000))
            points[i] = r.RD2();
        else
            points[i] = r.DD2(points[i - 1]);
    }
    std::vector<double> bulge(count, 0.0);
    for (std::uint32_t i = 0; i < bulges; ++i) {
        const double b = r.BD();
        // Bulges beyond the vertex count are read but dropped, to keep the stream in step.
        // Vertices without one keep 0, a straight segment.
        if (i < count) bulge[i] = b;
    }
    // Vertex ids are not written, but they lie between the bulges and the widths.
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
    // The stored bits differ from the DXF ones: 512 becomes 1 for a closed line and 256 becomes
    // 128 for a linetype run through the vertices. Stored 768 gives 129.
    if (flags & 512) dxfFlags |= 1;
    if (flags & 256) dxfFlags |= 128;
    w.integer(70, dxfFlags);
    if (flags & 4) w.real(43, constWidth);
    if (elevation != 0) w.real(38, elevation);
    x.Thickness(thickness);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.point2(10, points[i].x, points[i].y);
        // Once any widths are stored every vertex writes a pair, 0 and 0 for those past the end of
        // the list.
        if (widths) {
            w.real(40, width[i].first);
            w.real(41, width[i].second);
        }
        if (bulge[i] != 0) w.real(42, bulge[i]);
    }
    x.Extrusion(n);
}

// Reads the number of owned vertices, which follows the entity's other data fields, so callers
// must have read those first. Files before R2004 store no count and give 0.
std::uint32_t OwnedCount(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2004)) return 0;
    const std::uint32_t owned = static_cast<std::uint32_t>(x.d().BL());
    CheckCount(x, owned, 8);
    return owned;
}

void Polyline2d(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS();
    const int curve = r.BS();
    const double startWidth = r.BD(), endWidth = r.BD();
    const double thickness = r.BT();
    const double elevation = r.BD();
    const DwgPoint3 n = r.BE();
    // The argument is evaluated first, so the count leaves the data stream before any handle is
    // read.
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDb2dPolyline");
    w.integer(66, 1);
    // This point exists to carry the elevation in its z; the vertices are entities of their own.
    w.point(10, 0, 0, elevation);
    x.Thickness(thickness);
    w.integer(70, flags);
    if (startWidth != 0) w.real(40, startWidth);
    if (endWidth != 0) w.real(41, endWidth);
    if (curve != 0) w.integer(75, curve);
    x.Extrusion(n);
}

void Polyline3d(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint8_t splineFlags = r.RC();
    const std::uint8_t closedFlags = r.RC();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDb3dPolyline");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    // DXF marks a 3D polyline with 8. Closed adds 1 and a spline fit adds 4, so a closed line with
    // splineFlags 1 gives 8 + 1 + 4 = 13 and curve type 5. With splineFlags 2 and not closed it
    // gives 12 and type 6.
    int flags = 8;
    if (closedFlags & 1) flags |= 1;
    if (splineFlags & 3) flags |= 4;
    w.integer(70, flags);
    if (splineFlags & 3) w.integer(75, (splineFlags & 1) ? 5 : 6);
}

void PolylinePface(Decoding& x) {
    DwgBitReader& r = x.d();
    const int vertices = r.BS();
    const int faces = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolyFaceMesh");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    // In DXF 64 tells a polyface mesh from the other kinds of POLYLINE.
    w.integer(70, 64);
    w.integer(71, vertices);
    w.integer(72, faces);
}

void PolylineMesh(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS(), curve = r.BS(), m = r.BS(), n = r.BS(), mDensity = r.BS(), nDensity = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolygonMesh");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    // The 16 that marks a polygon mesh in DXF is added here: stored flags 1 go out as 17.
    w.integer(70, flags | 16);
    w.integer(71, m);
    w.integer(72, n);
    w.integer(73, mDensity);
    w.integer(74, nDensity);
    if (curve != 0) w.integer(75, curve);
}

void Vertex(Decoding& x, std::uint16_t type) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    // A face record stores four vertex indexes and no position, so it has its own layout and
    // returns early.
    if (type == kTypeVertexPfaceFace) {
        int index[4];
        for (int& i : index) i = r.BS();
        x.WriteEntityStart("VERTEX");
        w.ascii(100, "AcDbFaceRecord");
        w.point(10, 0, 0, 0);
        w.integer(70, 128);
        for (int i = 0; i < 4; ++i) {
            // A zero index is an unused corner. The group code follows the slot, so 1, 2, 3, 0
            // writes groups 71 to 73, and a gap would not shift later corners.
            if (index[i] != 0) w.integer(71 + i, index[i]);
        }
        return;
    }
    const std::uint8_t flags = r.RC();
    const DwgPoint3 p = r.BD3();
    double startWidth = 0, endWidth = 0, bulge = 0, tangent = 0;
    if (type == kTypeVertex2d) {
        startWidth = r.BD();
        // A negative start width is a short form for two equal widths, with no end width stored:
        // -0.5 makes both 0.5. Reading an end width here would take the bulge's bits instead.
        if (startWidth < 0)
            endWidth = startWidth = -startWidth;
        else
            endWidth = r.BD();
        bulge = r.BD();
        // From R2010 a vertex id lies before the tangent; it is read past.
        if (x.atLeast(DwgVersion::R2010)) r.BL();
        tangent = r.BD();
    }
    x.WriteEntityStart("VERTEX");
    w.ascii(100, "AcDbVertex");
    switch (type) {
        case kTypeVertex2d: w.ascii(100, "AcDb2dVertex"); break;
        case kTypeVertex3d: w.ascii(100, "AcDb3dPolylineVertex"); break;
        case kTypeVertexMesh: w.ascii(100, "AcDbPolygonMeshVertex"); break;
        default: w.ascii(100, "AcDbPolyFaceMeshVertex"); break;
    }
    w.point(10, p.x, p.y, p.z);
    if (startWidth != 0) w.real(40, startWidth);
    if (endWidth != 0) w.real(41, endWidth);
    if (bulge != 0) w.real(42, bulge);
    int dxfFlags = flags;
    // DXF tells the vertex kinds apart by these bits, which are added to the stored ones. With
    // stored flags 0 a 3D vertex gives 32, a mesh vertex 64 and a polyface vertex 192.
    if (type == kTypeVertex3d) dxfFlags |= 32;
    if (type == kTypeVertexMesh) dxfFlags |= 64;
    if (type == kTypeVertexPface) dxfFlags |= 128 | 64;
    w.integer(70, dxfFlags);
    // The tangent counts only when bit 2 says that one was set, so a real direction of 0 is still
    // written.
    if (flags & 2) w.real(50, Decoding::Degrees(tangent));
}

void SolidOrTrace(Decoding& x, bool trace) {
    DwgBitReader& r = x.d();
    const double thickness = r.BT();
    const double elevation = r.BD();
    DwgPoint2 c[4];
    for (auto& p : c) p = r.RD2();
    const DwgPoint3 n = r.BE();
    x.WriteEntityStart(trace ? "TRACE" : "SOLID");
    x.w.ascii(100, "AcDbTrace");
    x.Thickness(thickness);
    // The corners are stored flat and share one elevation as their z. They go to groups 10 to 13
    // in stored order.
    for (int i = 0; i < 4; ++i) x.w.point(10 + i, c[i].x, c[i].y, elevation);
    x.Extrusion(n);
}

void Face3d(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 c[4];
    int invisible = 0;
    if (!x.atLeast(DwgVersion::R2000)) {
        for (auto& p : c) p = r.BD3();
        invisible = r.BS();
    } else {
        const bool noFlags = r.B();
        // This bit covers the first corner's z alone. The other three z values are still read,
        // each against the corner before.
        const bool zIsZero = r.B();
        c[0].x = r.RD();
        c[0].y = r.RD();
        if (!zIsZero) c[0].z = r.RD();
        for (int i = 1; i < 4; ++i) {
            c[i].x = r.DD(c[i - 1].x);
            c[i].y = r.DD(c[i - 1].y);
            c[i].z = r.DD(c[i - 1].z);
        }
        if (!noFlags) invisible = r.BS();
    }
    x.WriteEntityStart("3DFACE");
    x.w.ascii(100, "AcDbFace");
    for (int i = 0; i < 4; ++i) x.w.point(10 + i, c[i].x, c[i].y, c[i].z);
    if (invisible != 0) x.w.integer(70, invisible);
}

void Spline(Decoding& x) {
    DwgBitReader& r = x.d();
    std::uint32_t scenario = static_cast<std::uint32_t>(r.BL());
    std::uint32_t splineFlags = 0;
    if (x.atLeast(DwgVersion::R2013)) {
        splineFlags = static_cast<std::uint32_t>(r.BL());
        const std::uint32_t knotParameter = static_cast<std::uint32_t>(r.BL());
        // From R2013 these two fields override the kind read above. The knot test comes second, so
        // it wins when both apply.
        if (splineFlags & 1) scenario = 2;
        if (knotParameter == 15) scenario = 1;
    }
    const int degree = r.BL();
    bool rational = false, closed = false, periodic = false, weighted = false;
    double fitTolerance = 0, knotTolerance = 0, controlTolerance = 0;
    DwgPoint3 startTangent, endTangent;
    std::uint32_t fitCount = 0, knotCount = 0, controlCount = 0;
    // Kind 2 describes the spline by fit points and kind 1 by knots and control points. The counts
    // of the form not used stay 0, so its checks, vectors and loops below do nothing.
    if (scenario == 2) {
        fitTolerance = r.BD();
        startTangent = r.BD3();
        endTangent = r.BD3();
        fitCount = static_cast<std::uint32_t>(r.BL());
    } else if (scenario == 1) {
        rational = r.B();
        closed = r.B();
        periodic = r.B();
        knotTolerance = r.BD();
        controlTolerance = r.BD();
        knotCount = static_cast<std::uint32_t>(r.BL());
        controlCount = static_cast<std::uint32_t>(r.BL());
        weighted = r.B();
    } else {
        Fail("a spline's kind is damaged");
    }
    CheckCount(x, fitCount, 6);
    CheckCount(x, knotCount, 2);
    CheckCount(x, controlCount, 6);
    std::vector<double> knots(knotCount), weights;
    for (auto& k : knots) k = r.BD();
    std::vector<DwgPoint3> controls(controlCount), fits(fitCount);
    for (auto& c : controls) {
        c = r.BD3();
        // Each weight follows its own control point, so the two cannot be read in separate loops.
        // Without the weighted bit `weights` stays empty and no 41 groups are written.
        if (weighted) weights.push_back(r.BD());
    }
    for (auto& f : fits) f = r.BD3();

    x.WriteEntityStart("SPLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbSpline");
    int flags = 8;
    // The DXF bits add up: a closed rational spline gives 8 + 1 + 4 = 13.
    if (closed) flags |= 1;
    if (periodic) flags |= 2;
    if (rational) flags |= 4;
    w.integer(70, flags);
    w.integer(71, degree);
    w.integer(72, knotCount);
    w.integer(73, controlCount);
    w.integer(74, fitCount);
    if (scenario == 1) {
        w.real(42, knotTolerance);
        w.real(43, controlTolerance);
    } else {
        w.real(44, fitTolerance);
        // A zero vector gives no direction, so a tangent is written only when some coordinate is
        // not 0.
        if (startTangent.x != 0 || startTangent.y != 0 || startTangent.z != 0)
            w.point(12, startTangent.x, startTangent.y, startTangent.z);
        if (endTangent.x != 0 || endTangent.y != 0 || endTangent.z != 0)
            w.point(13, endTangent.x, endTangent.y, endTangent.z);
    }
    for (double k : knots) w.real(40, k);
    for (double wt : weights) w.real(41, wt);
    for (const auto& c : controls) w.point(10, c.x, c.y, c.z);
    for (const auto& f : fits) w.point(11, f.x, f.y, f.z);
}

// Only BLOCK has a field to read here. `kind` is set on the object so that the two ends of a block
// can be told apart from other entities.
void BlockBoundary(Decoding& x, bool begin) {
    if (begin) x.T();  // the name; the block record's copy is the one written
    x.out.kind = begin ? ObjectKind::BlockBegin : ObjectKind::BlockEnd;
    x.WriteEntityStart(begin ? "BLOCK" : "ENDBLK");
    x.w.ascii(100, begin ? "AcDbBlockBegin" : "AcDbBlockEnd");
    // The block's name, flags and base point come from its block record when assembled.
}

}  // namespace

namespace {

// The scale comes as a two-bit form, then what it leaves unsaid.
DwgPoint3 ReadInsertScale(Decoding& x) {
    DwgBitReader& r = x.d();
    DwgPoint3 scale{1, 1, 1};
    // BB gives 0 to 3, so 4 is free to stand for files before R2000, which store three full
    // values. Form 3 stores nothing and leaves 1, 1, 1. Form 1 has x at 1 and reads y and z
    // against 1. Form 2 stores one value for all, so 2.5 gives 2.5, 2.5, 2.5. Form 0 stores x and
    // reads y and z against it.
    switch (x.atLeast(DwgVersion::R2000) ? r.BB() : 4) {
        case 4: scale = r.BD3(); break;
        case 3: break;
        case 1:
            scale.y = r.DD(1.0);
            scale.z = r.DD(1.0);
            break;
        case 2:
            scale.x = r.RD();
            scale.y = scale.z = scale.x;
            break;
        default:
            scale.x = r.RD();
            scale.y = r.DD(scale.x);
            scale.z = r.DD(scale.x);
            break;
    }
    return scale;
}

}  // namespace

// Reads the fields in stored order and takes no handles, so the caller still has to read the
// block's.
InsertPlacement ReadInsertPlacement(Decoding& x) {
    DwgBitReader& r = x.d();
    InsertPlacement placement;
    placement.point = r.BD3();
    placement.scale = ReadInsertScale(x);
    placement.rotation = r.BD();
    placement.normal = r.BD3();
    return placement;
}

// Writes the name and placement but not the normal, which Insert writes itself after the row and
// column groups. Scales of 1 and a rotation of 0 are DXF defaults and are left out.
void WriteInsertPlacement(Decoding& x, std::uint64_t block, const InsertPlacement& placement) {
    DxfGroupWriter& w = x.w;
    const DwgPoint3& p = placement.point;
    const DwgPoint3& scale = placement.scale;
    x.WriteName(2, block);
    w.point(10, p.x, p.y, p.z);
    if (scale.x != 1) w.real(41, scale.x);
    if (scale.y != 1) w.real(42, scale.y);
    if (scale.z != 1) w.real(43, scale.z);
    if (placement.rotation != 0) w.real(50, Decoding::Degrees(placement.rotation));
}

bool DecodeLine(Decoding& x) {
    Line(x);
    return true;
}

bool DecodeCircle(Decoding& x) {
    CircleOrArc(x, false);
    return true;
}

bool DecodeArc(Decoding& x) {
    CircleOrArc(x, true);
    return true;
}

bool DecodePoint(Decoding& x) {
    Point(x);
    return true;
}

bool DecodeEllipse(Decoding& x) {
    Ellipse(x);
    return true;
}

bool DecodeRay(Decoding& x) {
    RayOrXline(x, true);
    return true;
}

bool DecodeXline(Decoding& x) {
    RayOrXline(x, false);
    return true;
}

bool DecodeText(Decoding& x) {
    Text(x);
    return true;
}

bool DecodeAttrib(Decoding& x) {
    Attribute(x, false);
    return true;
}

bool DecodeAttdef(Decoding& x) {
    Attribute(x, true);
    return true;
}

bool DecodeMtext(Decoding& x) {
    Mtext(x);
    return true;
}

bool DecodeInsert(Decoding& x) {
    Insert(x, false);
    return true;
}

bool DecodeMinsert(Decoding& x) {
    Insert(x, true);
    return true;
}

bool DecodeLwpolyline(Decoding& x) {
    Lwpolyline(x);
    return true;
}

bool DecodePolyline2d(Decoding& x) {
    Polyline2d(x);
    return true;
}

bool DecodePolyline3d(Decoding& x) {
    Polyline3d(x);
    return true;
}

bool DecodePolylinePface(Decoding& x) {
    PolylinePface(x);
    return true;
}

bool DecodePolylineMesh(Decoding& x) {
    PolylineMesh(x);
    return true;
}

// The five vertex kinds share one decoder, so the object's type number goes along to choose the
// layout and subclass.
bool DecodeVertex(Decoding& x) {
    Vertex(x, x.out.type);
    return true;
}

// SEQEND has no fields of its own, so there is nothing to read and no subclass marker to write.
bool DecodeSeqend(Decoding& x) {
    x.WriteEntityStart("SEQEND");
    return true;
}

// SOLID and TRACE share one layout and even the AcDbTrace marker; only the entity name differs.
bool DecodeSolid(Decoding& x) {
    SolidOrTrace(x, false);
    return true;
}

bool DecodeTrace(Decoding& x) {
    SolidOrTrace(x, true);
    return true;
}

bool DecodeFace3d(Decoding& x) {
    Face3d(x);
    return true;
}

bool DecodeSpline(Decoding& x) {
    Spline(x);
    return true;
}

bool DecodeBlock(Decoding& x) {
    BlockBoundary(x, true);
    return true;
}

bool DecodeEndblk(Decoding& x) {
    BlockBoundary(x, false);
    return true;
}

}  // namespace dwgio
