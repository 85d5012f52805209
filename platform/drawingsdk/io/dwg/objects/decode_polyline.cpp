// Old-style polylines of every kind, their vertices and the SEQEND that closes them, in DWG
// bit order, written as their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/decode_state.h"
#include "platform/drawingsdk/io/dwg/objects/decode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

std::uint32_t OwnedCount(Decoding& x) {
    if (!x.atLeast(DwgVersion::R2004)) return 0;
    const std::uint32_t owned = static_cast<std::uint32_t>(x.d().BL());
    CheckCount(x, owned, 8, CountedIn::DataAndHandles);
    return owned;
}

void Vertex(Decoding& x, std::uint16_t type) {
    DwgBitReader& r = x.d();
    DxfGroupWriter& w = x.w;
    if (type == kTypeVertexPfaceFace) {
        int index[4];
        for (int& i : index) i = r.BS();
        x.WriteEntityStart("VERTEX");
        w.ascii(100, "AcDbFaceRecord");
        w.point(10, 0, 0, 0);
        w.integer(70, 128);
        for (int i = 0; i < 4; ++i) {
            if (index[i] != 0) w.integer(71 + i, index[i]);
        }
        return;
    }
    const std::uint8_t flags = r.RC();
    const DwgPoint3 p = r.BD3();
    double startWidth = 0, endWidth = 0, bulge = 0, tangent = 0;
    if (type == kTypeVertex2d) {
        startWidth = r.BD();
        if (startWidth < 0)
            endWidth = startWidth = -startWidth;
        else
            endWidth = r.BD();
        bulge = r.BD();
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
    if (type == kTypeVertex3d) dxfFlags |= 32;
    if (type == kTypeVertexMesh) dxfFlags |= 64;
    if (type == kTypeVertexPface) dxfFlags |= 128 | 64;
    w.integer(70, dxfFlags);
    if (flags & 2) w.real(50, Decoding::Degrees(tangent));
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
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDb2dPolyline");
    w.integer(66, 1);
    w.point(10, 0, 0, elevation);
    x.Thickness(thickness);
    w.integer(70, flags);
    if (startWidth != 0) w.real(40, startWidth);
    if (endWidth != 0) w.real(41, endWidth);
    if (curve != 0) w.integer(75, curve);
    x.Extrusion(n);
    return true;
}

bool DecodePolyline3d(Decoding& x) {
    DwgBitReader& r = x.d();
    const std::uint8_t splineFlags = r.RC();
    const std::uint8_t closedFlags = r.RC();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDb3dPolyline");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    int flags = 8;
    if (closedFlags & 1) flags |= 1;
    if (splineFlags & 3) flags |= 4;
    w.integer(70, flags);
    if (splineFlags & 3) w.integer(75, (splineFlags & 1) ? 5 : 6);
    return true;
}

bool DecodePolylinePface(Decoding& x) {
    DwgBitReader& r = x.d();
    const int vertices = r.BS();
    const int faces = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolyFaceMesh");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    w.integer(70, 64);
    w.integer(71, vertices);
    w.integer(72, faces);
    return true;
}

bool DecodePolylineMesh(Decoding& x) {
    DwgBitReader& r = x.d();
    const int flags = r.BS(), curve = r.BS(), m = r.BS(), n = r.BS(), mDensity = r.BS(), nDensity = r.BS();
    ReadOwnedList(x, OwnedCount(x));
    x.WriteEntityStart("POLYLINE");
    DxfGroupWriter& w = x.w;
    w.ascii(100, "AcDbPolygonMesh");
    w.integer(66, 1);
    w.point(10, 0, 0, 0);
    w.integer(70, flags | 16);
    w.integer(71, m);
    w.integer(72, n);
    w.integer(73, mDensity);
    w.integer(74, nDensity);
    if (curve != 0) w.integer(75, curve);
    return true;
}

bool DecodeVertex(Decoding& x) {
    Vertex(x, x.out.type);
    return true;
}

bool DecodeSeqend(Decoding& x) {
    x.WriteEntityStart("SEQEND");
    return true;
}

}  // namespace dwgio
