// Old-style polylines of every kind, their vertices and the SEQEND that closes them, in DWG
// bit order, taken from their DXF groups.
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_vertex.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/encode_helpers.h"
#include "platform/drawingsdk/io/dwg/objects/kind_codecs.h"
#include "platform/drawingsdk/io/dwg/objects/table_fields.h"

namespace dwgio {
namespace {

// Turns each polyline or vertex into the body of one concrete DWG kind, chosen by which subclass
// marker has groups. That choice, not the type passed in, sets the returned code; 0 means no
// marker matched and nothing went to the data stream. Polylines write their own fields, then the
// count of owned entities and their list. SEQEND adds no data here and keeps its type.
std::uint16_t Polyline(Encoding& x) {
    DwgBitWriter& w = x.d();
    if (const GroupView p = x.g.Subclass("AcDb2dPolyline"); !p.empty()) {
        using P = OdDb2dPolyline;
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "flags">)));
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "smooth_type">)));
        w.BD(p.Real(Field<P, "default_start_width">));
        w.BD(p.Real(Field<P, "default_end_width">));
        w.BT(p.Real(Field<P, "thickness">));
        w.BD(p.Point(Field<P, "elevation">).z);
        w.BE(p.Point(Field<P, "extrusion">));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolyline2d;
    }
    if (const GroupView p = x.g.Subclass("AcDb3dPolyline"); !p.empty()) {
        const int flags = static_cast<int>(p.Int(Field<OdDb3dPolyline, "flags">));
        const int curve = static_cast<int>(p.Int(Field<OdDb3dPolyline, "smooth_type">));
        // Two DXF values become one byte: 0 when flag 4 is clear, otherwise 2 for smooth type 6
        // and 1 for any other. Flags 5 with type 6 gives 2 here and 1 in the next byte.
        w.RC(static_cast<std::uint8_t>((flags & 4) ? (curve == 6 ? 2 : 1) : 0));
        w.RC(static_cast<std::uint8_t>(flags & 1));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolyline3d;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolyFaceMesh"); !p.empty()) {
        w.BS(static_cast<std::int16_t>(p.Int(Field<OdDbPolyFaceMesh, "m_count">)));
        w.BS(static_cast<std::int16_t>(p.Int(Field<OdDbPolyFaceMesh, "n_count">)));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolylinePface;
    }
    if (const GroupView p = x.g.Subclass("AcDbPolygonMesh"); !p.empty()) {
        using P = OdDbPolygonMesh;
        // Flag 16 is dropped because the returned type already says this is a mesh; 17 goes out as
        // 1.
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "flags">) & ~16));
        w.BS(static_cast<std::int16_t>(p.Int(Field<P, "smooth_type">)));
        for (const OdDbField* f :
             {&Field<P, "m_count">, &Field<P, "n_count">, &Field<P, "m_smooth_density">, &Field<P, "n_smooth_density">})
            w.BS(static_cast<std::int16_t>(p.Int(*f)));
        WriteOwnedCount(x);
        WriteOwnedList(x);
        return kTypePolylineMesh;
    }
    return 0;
}

std::uint16_t Vertex(Encoding& x) {
    DwgBitWriter& w = x.d();
    // A face record holds signed corner indices and no location, so it returns before the shared
    // flags and location are written.
    if (const GroupView f = x.g.Subclass("AcDbFaceRecord"); !f.empty()) {
        for (const OdDbField* corner : CornerFields<OdDbFaceRecord>()) w.BS(static_cast<std::int16_t>(f.Int(*corner)));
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
    // The vertex kinds share the 2D vertex's codes for the groups they have.
    using V = OdDb2dVertex;
    const int flags = static_cast<int>(v.Int(Field<V, "flags">));
    // Flags 32, 64 and 128 mark the non-2D kinds in DXF, which the type code already tells, so 192
    // becomes 0.
    w.RC(static_cast<std::uint8_t>(type == kTypeVertex2d ? flags : flags & ~(32 | 64 | 128)));
    w.BD3(v.Point(Field<V, "location">));
    if (type == kTypeVertex2d) {
        const double start = v.Real(Field<V, "start_width">), end = v.Real(Field<V, "end_width">);
        // Equal non-zero widths are stored once, negated: 0.5 and 0.5 go out as a single -0.5.
        // Zero has no usable sign, so two zeros are written in full.
        if (start == end && start != 0) {
            w.BD(-start);
        } else {
            w.BD(start);
            w.BD(end);
        }
        w.BD(v.Real(Field<V, "bulge">));
        // From R2010 on this slot sits between bulge and tangent; it is filled with 0.
        if (x.atLeast(DwgVersion::R2010)) w.BL(0);
        w.BD(v.Angle(Field<V, "tangent">));
    }
    return type;
}

}  // namespace

std::uint16_t EncodePolyline(Encoding& x, std::uint16_t) { return Polyline(x); }

std::uint16_t EncodeVertex(Encoding& x, std::uint16_t) { return Vertex(x); }

std::uint16_t EncodeSeqend(Encoding&, std::uint16_t type) { return type; }

}  // namespace dwgio
