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
    double elevation() const { return rareValues().elevation; }
    void setElevation(double z) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::elevation, z);
    }
    double constantWidth() const { return rareValues().constantWidth; }
    void setConstantWidth(double w) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::constantWidth, w);
    }
    double thickness() const { return rareValues().thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::thickness, t);
    }
    OdGeVector3d normal() const { return rareValues().normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        setRareValue(&OdDbRareValues::normal, n);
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
    int16_t m_flags = 0;  // constant width, elevation, thickness and normal are among the rare values
};
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;
