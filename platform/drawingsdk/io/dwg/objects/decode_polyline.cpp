// Old-style polylines of every kind, their vertices and the SEQEND that closes them, in DWG
// bit order, written as their DXF groups.
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Reads the number of owned vertices, which is stored from R2004 on; older files give 0 and no
// bits are read. The count lies behind the polyline's own data, so callers must have read all
// their fields before they call this.
std::uint32_t OwnedCount(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2004)) return 0;
    const std::uint32_t owned = static_cast<std::uint32_t>(x.d().BL());
    CheckCount(x, owned, 8, CountedIn::DataAndHandles);
    return owned;
}

// The POLYLINE's groups up to its elevation, which every kind writes.
template <class Polyline>
DxfGroupWriter& PolylineStart(Decoding& x, const char* marker, double elevation = 0) {
    x.WriteEntityStart("POLYLINE");
    x.w.ascii(100, marker);
    x.w.integer(Field<Polyline, "vertices_follow">.code, 1);
    // The elevation is written as a point whose x and y are 0. Kinds without an elevation use the
    // default of 0 and still get the group.
    x.w.point(Field<Polyline, "elevation">.code, 0, 0, elevation);
    return x.w;
}

void Vertex(Decoding& x, std::uint16_t type) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    // A face has no position or flag byte in the stream, only four corner indexes. DXF still wants
    // a location and flags, so the origin and 128 are written, and the function returns before the
    // reads that other vertices need.
    if (type == kTypeVertexPfaceFace) {
        int index[4];
        for (int& i : index) i = r.BS();
        x.WriteEntityStart("VERTEX");
        w.ascii(100, "AcDbFaceRecord");
        w.point(Field<OdDbFaceRecord, "location">.code, 0, 0, 0);
        w.integer(Field<OdDbFaceRecord, "flags">.code, 128);
        const auto corners = CornerFields<OdDbFaceRecord>();
        for (int i = 0; i < 4; ++i) x.OptionalInt(*corners[i], index[i]);
        return;
    }
    const std::uint8_t flags = r.RC();
    const DwgPoint3 p = r.BD3();
    double startWidth = 0, endWidth = 0, bulge = 0, tangent = 0;
    if (type == kTypeVertex2d) {
        startWidth = r.BD();
        // A negative start width means that both widths are equal and that no end width is stored.
        // -0.5 gives 0.5 for both, and the next value read is the bulge; 0.25 is followed by an
        // end width of its own.
        if (startWidth < 0)
            endWidth = startWidth = -startWidth;
        else
            endWidth = r.BD();
        bulge = r.BD();
        // An extra number lies before the tangent from R2010 on. It is dropped, but has to be read
        // to keep the tangent in place.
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
    // The vertex kinds share the 2D vertex's codes for the groups they have.
    using V = OdDb2dVertex;
    WritePoint(w, Field<V, "location">.code, p);
    x.OptionalReal(Field<V, "start_width">, startWidth);
    x.OptionalReal(Field<V, "end_width">, endWidth);
    x.OptionalReal(Field<V, "bulge">, bulge);
    // The object type implies the bits that DXF uses to tell vertex kinds apart, so they are added
    // to the stored byte: 32 for a 3D vertex, 64 for a mesh vertex and 192 for a polyface vertex.
    int dxfFlags = flags;
    if (type == kTypeVertex3d) dxfFlags |= 32;
    if (type == kTypeVertexMesh) dxfFlags |= 64;
    if (type == kTypeVertexPface) dxfFlags |= 128 | 64;
    w.integer(Field<V, "flags">.code, dxfFlags);
    // The tangent is read for each 2D vertex, but it counts only when bit 2 says that one is
    // defined.
    if (flags & 2) w.real(Field<V, "tangent">.code, Decoding::Degrees(tangent));
}

}  // namespace

bool DecodePolyline2d(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS();
    const int curve = r.BS();
    const double startWidth = r.BD(), endWidth = r.BD();
    const double thickness = r.BT();
    const double elevation = r.BD();
    const DwgPoint3 n = r.BE();
    // OwnedCount runs before ReadOwnedList as its argument, so the count is taken from the data
    // before the list is read.
    ReadOwnedList(x, OwnedCount(x));
    using P = OdDb2dPolyline;
    DxfGroupWriter& w = PolylineStart<P>(x, "AcDb2dPolyline", elevation);
    x.OptionalReal(Field<P, "thickness">, thickness);
    w.integer(Field<P, "flags">.code, flags);
    x.OptionalReal(Field<P, "default_start_width">, startWidth);
    x.OptionalReal(Field<P, "default_end_width">, endWidth);
    x.OptionalInt(Field<P, "smooth_type">, curve);
    x.OptionalPoint(Field<P, "extrusion">, n);
    return true;
}

bool DecodePolyline3d(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint8_t splineFlags = r.RC();
    const std::uint8_t closedFlags = r.RC();
    ReadOwnedList(x, OwnedCount(x));
    using P = OdDb3dPolyline;
    DxfGroupWriter& w = PolylineStart<P>(x, "AcDb3dPolyline");
    // DXF has one flag word where the file has two bytes. It starts at 8, the mark of a 3D
    // polyline, and gains 1 when closed and 4 when splined. A closed polyline with spline flags of
    // 2 gets 8 | 1 | 4 = 13, and smooth type 6 below.
    int flags = 8;
    if (closedFlags & 1) flags |= 1;
    if (splineFlags & 3) flags |= 4;
    w.integer(Field<P, "flags">.code, flags);
    // The lowest bit wins if both are set: 3 gives type 5, just as 1 does.
    if (splineFlags & 3) w.integer(Field<P, "smooth_type">.code, (splineFlags & 1) ? 5 : 6);
    return true;
}

bool DecodePolylinePface(Decoding& x) {
    DwgBitReader& r = x.d();
    const int vertices = r.BS();
    const int faces = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    using P = OdDbPolyFaceMesh;
    DxfGroupWriter& w = PolylineStart<P>(x, "AcDbPolyFaceMesh");
    w.integer(Field<P, "flags">.code, 64);
    // The M and N counts of a polyface mesh hold its numbers of vertices and faces, not the size
    // of a grid.
    w.integer(Field<P, "m_count">.code, vertices);
    w.integer(Field<P, "n_count">.code, faces);
    return true;
}

bool DecodePolylineMesh(Decoding& x) {
    DwgBitReader& r = x.d();
    // Six reads in one declaration still run from left to right, so the order of the names here is
    // the order in the stream.
    const int flags = r.BS(), curve = r.BS(), m = r.BS(), n = r.BS(), mDensity = r.BS(), nDensity = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    using P = OdDbPolygonMesh;
    DxfGroupWriter& w = PolylineStart<P>(x, "AcDbPolygonMesh");
    // Bit 16 marks a polygon mesh and is added to the stored flags: 1, closed in the M direction,
    // becomes 17.
    w.integer(Field<P, "flags">.code, flags | 16);
    w.integer(Field<P, "m_count">.code, m);
    w.integer(Field<P, "n_count">.code, n);
    w.integer(Field<P, "m_smooth_density">.code, mDensity);
    w.integer(Field<P, "n_smooth_density">.code, nDensity);
    x.OptionalInt(Field<P, "smooth_type">, curve);
    return true;
}

bool DecodeVertex(Decoding& x) {
    // One decoder serves all the vertex kinds; the object type passed on selects the layout to
    // read and the subclass marker to write.
    Vertex(x, x.out.type);
    return true;
}

bool DecodeSeqend(Decoding& x) {
    x.WriteEntityStart("SEQEND");
    return true;
}

}  // namespace dwgio
