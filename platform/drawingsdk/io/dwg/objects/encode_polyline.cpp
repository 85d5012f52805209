// Old-style polylines of every kind, their vertices and the SEQEND that closes them, in DWG
// bit order, taken from their DXF groups.
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"

namespace dwgio {
namespace {

std::uint16_t Polyline(Encoding& x) {
    DwgBitWriter& w = x.d();
    if (const GroupView p = x.g.Subclass("AcDb2dPolyline"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(70)));
        w.BS(static_cast<std::int16_t>(p.Int(75)));
        w.BD(p.Real(40));
        w.BD(p.Real(41));
        w.BT(p.Real(39));
        w.BD(p.Point(10).z);
        w.BE(p.Point(210, kZAxis));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolyline2d;
    }
    if (const GroupView p = x.g.Subclass("AcDb3dPolyline"); !p.empty()) {
        const int flags = static_cast<int>(p.Int(70));
        const int curve = static_cast<int>(p.Int(75));
        w.RC(static_cast<std::uint8_t>((flags & 4) ? (curve == 6 ? 2 : 1) : 0));
        w.RC(static_cast<std::uint8_t>(flags & 1));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolyline3d;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolyFaceMesh"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(71)));
        w.BS(static_cast<std::int16_t>(p.Int(72)));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolylinePface;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolygonMesh"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(70) & ~16));
        w.BS(static_cast<std::int16_t>(p.Int(75)));
        for (int code : {71, 72, 73, 74}) w.BS(static_cast<std::int16_t>(p.Int(code)));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolylineMesh;
    }
    return 0;
}

std::uint16_t Vertex(Encoding& x) {
    DwgBitWriter& w = x.d();
    if (const GroupView f = x.g.Subclass("AcDbFaceRecord"); !f.empty()) {
        for (int code : {71, 72, 73, 74}) w.BS(static_cast<std::int16_t>(f.Int(code)));
        return kTypeVertexPfaceFace;
    }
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
    w.RC(static_cast<std::uint8_t>(type == kTypeVertex2d ? flags : flags & ~(32 | 64 | 128)));
    w.BD3(v.Point(10));
    if (type == kTypeVertex2d) {
        const double start = v.Real(40), end = v.Real(41);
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

}  // namespace

std::uint16_t EncodePolyline(Encoding& x, std::uint16_t) { return Polyline(x); }

std::uint16_t EncodeVertex(Encoding& x, std::uint16_t) { return Vertex(x); }

std::uint16_t EncodeSeqend(Encoding&, std::uint16_t type) { return type; }

}  // namespace dwgio
