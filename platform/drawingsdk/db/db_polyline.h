#pragma once
// Lightweight polyline: 2D vertices with widths and bulges, in the object coordinate system.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/db/db_curve.h"

class OdDbPolyline : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbPolyline);
    struct Vertex {
        OdGePoint2d point;
        double startWidth = 0, endWidth = 0, bulge = 0;
        int32_t id = 0;
    };
    unsigned numVerts() const { return static_cast<unsigned>(m_points.size()); }
    Vertex vertexAt(unsigned index) const;
    void addVertexAt(unsigned index, const OdGePoint2d& point, double bulge = 0, double startWidth = -1,
                     double endWidth = -1);
    void getPointAt(unsigned index, OdGePoint2d& point) const { point = m_points.at(index); }
    double getBulgeAt(unsigned index) const { return vertexAt(index).bulge; }
    void setBulgeAt(unsigned index, double bulge);
    bool isClosed() const override { return (m_flags & 1) != 0; }
    void setClosed(bool closed) {
        assertWriteEnabled();
        m_flags = closed ? (m_flags | 1) : (m_flags & ~1);
    }
    double elevation() const { return m_elevation; }
    double constantWidth() const { return m_constantWidth; }
    double thickness() const { return m_thickness; }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        m_normal = n;
    }
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    // Exact: the vertices and the arcs of the bulged segments carried through the transform.
    OdResult getGeomExtentsTransformed(const OdGeMatrix3d& xform, OdGeExtents3d& extents) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    // Most polylines have only points: widths, bulges and ids take room once one is not zero,
    // and then for every vertex.
    struct Shape {
        double startWidth = 0, endWidth = 0, bulge = 0;
        int32_t id = 0;
    };
    Shape& shapeForWrite(size_t index);

    std::vector<OdGePoint2d, OdDbObjectAllocator<OdGePoint2d>> m_points;
    std::vector<Shape, OdDbObjectAllocator<Shape>> m_shapes;  // empty, or one per point
    double m_constantWidth = 0, m_elevation = 0, m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    int16_t m_flags = 0;
};
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;
