/*
 * Declares the curve entities of the drawing database. Each kind stores only its defining data,
 * and callers work through the virtual queries that OdDbCurve sets up: whether the curve is
 * closed, its area, its extents and points sampled along it. The inline setters for geometry call
 * assertWriteEnabled() before they change a field, so the object has to be open for writing first.
 * Polylines come in two forms: the lightweight one keeps its vertices in an array of its own,
 * while the heavy ones hold ids of separate vertex entities that end with a sequence marker.
 */
#pragma once
// Curve entities: lines, rays, construction lines, circles, arcs, ellipses, polylines with their
// vertices, splines and leaders.

#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_object_iterator.h"
#include "platform/drawingsdk/ge/ge_curves.h"

class OdDbCurve : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbCurve);
    // Open is the default, so a kind that can close has to override this. Lines, rays,
    // construction lines and leaders keep the default; ellipses, polylines and splines answer from
    // their own data.
    virtual bool isClosed() const { return false; }
    // Area enclosed by the curve (closing it with a straight segment); eNotApplicable for open kinds.
    virtual OdResult getArea(double& area) const;
    // Points along the curve within the chord tolerance, in world coordinates.
    virtual void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const;
    // Lines, both polyline families, splines and leaders have no override of their own and get
    // their extents from here, so a change to the definition reaches all of them. Rays, circles
    // and ellipses replace it.
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    OdDbCurve() = default;
};
using OdDbCurvePtr = OdSmartPtr<OdDbCurve>;

class OdDbLine : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbLine);
    OdGePoint3d startPoint() const { return m_start; }
    void setStartPoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_start = p;
    }
    OdGePoint3d endPoint() const { return m_end; }
    void setEndPoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_end = p;
    }
    double thickness() const { return m_thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        m_thickness = t;
    }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        m_normal = n;
    }
    // The tolerance is left unnamed because a straight segment has no chord error to limit.
    void getSamplePoints(double, std::vector<OdGePoint3d>& points) const override;
    OdResult transformBy(const OdGeMatrix3d& xform) override;

private:
    OdGePoint3d m_start, m_end;
    double m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
using OdDbLinePtr = OdSmartPtr<OdDbLine>;

// A half-infinite line given by a point and a direction. It has no end point to sample or measure
// to, which is why it replaces the extents of the base class.
class OdDbRay : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbRay);
    OdGePoint3d basePoint() const { return m_base; }
    void setBasePoint(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_base = p;
    }
    OdGeVector3d unitDir() const { return m_direction; }
    void setUnitDir(const OdGeVector3d& v) {
        assertWriteEnabled();
        // The vector is stored as given, without normalizing, so the caller must pass unit length:
        // after setUnitDir with (0, 2, 0), unitDir() returns (0, 2, 0) and not (0, 1, 0).
        m_direction = v;
    }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    OdGePoint3d m_base;
    OdGeVector3d m_direction = OdGeVector3d::kXAxis;
};

// Adds no state to the ray: the same base point and direction describe a line that runs both ways.
// Code that tests for a ray by base class will also match this type, so check for the construction
// line first where the difference matters.
class OdDbXline : public OdDbRay {
    ODDB_DECLARE_MEMBERS(OdDbXline);
};

class OdDbCircle : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbCircle);
    OdGePoint3d center() const { return m_center; }  // world coordinates
    void setCenter(const OdGePoint3d& c);
    double radius() const { return m_radius; }
    void setRadius(double r) {
        assertWriteEnabled();
        m_radius = r;
    }
    OdGeVector3d normal() const { return m_normal; }
    void setNormal(const OdGeVector3d& n) {
        assertWriteEnabled();
        m_normal = n;
    }
    double thickness() const { return m_thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        m_thickness = t;
    }
    bool isClosed() const override { return true; }
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdResult transformBy(const OdGeMatrix3d& xform) override;
    // The circle as a geometric arc in world coordinates.
    virtual OdGeCircArc3d geometry() const;

protected:
    OdGePoint3d m_center;  // in the object coordinate system, as files store it
    double m_radius = 0, m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
using OdDbCirclePtr = OdSmartPtr<OdDbCircle>;

// Keeps the circle's radius and normal and adds two angles. Sampling and extents are not
// overridden, so the circle's versions also run on arcs and must allow for a partial sweep; the
// virtual geometry() is what gives each type its own shape. isClosed() has to go back to false
// here, because the circle answers true.
class OdDbArc : public OdDbCircle {
    ODDB_DECLARE_MEMBERS(OdDbArc);
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) {
        assertWriteEnabled();
        m_startAngle = a;
    }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double a) {
        assertWriteEnabled();
        m_endAngle = a;
    }
    bool isClosed() const override { return false; }
    OdResult getArea(double& area) const override;
    OdGeCircArc3d geometry() const override;

private:
    // Kept exactly as set, with no wrapping or sorting, so the end may be smaller than the start.
    // Setting 6 and then 1 leaves 6 and 1, and a reader of these values has to handle a sweep that
    // passes through zero.
    double m_startAngle = 0, m_endAngle = 0;
};
using OdDbArcPtr = OdSmartPtr<OdDbArc>;

class OdDbEllipse : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbEllipse);
    OdGePoint3d center() const { return m_center; }
    OdGeVector3d majorAxis() const { return m_majorAxis; }
    OdGeVector3d normal() const { return m_normal; }
    double radiusRatio() const { return m_ratio; }
    double startParam() const { return m_startParam; }
    double endParam() const { return m_endParam; }
    // Replaces all the defining values in one call, so the axis, ratio and parameter range are
    // never left half updated between calls. Leaving out the last two arguments gives the full
    // ellipse, from 0 to Oda2PI.
    void set(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGeVector3d& majorAxis, double ratio,
             double startParam = 0, double endParam = Oda2PI);
    bool isClosed() const override;
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;
    OdGeEllipArc3d geometry() const;

private:
    OdGePoint3d m_center;
    // There is no radius field: the length of the major axis is the major radius, and the minor
    // radius is that length times m_ratio. An axis of (4, 0, 0) with ratio 0.5 gives radii 4 and
    // 2. Normalizing the axis would therefore change the size of the ellipse.
    OdGeVector3d m_majorAxis = OdGeVector3d::kXAxis, m_normal = OdGeVector3d::kZAxis;
    double m_ratio = 1, m_startParam = 0, m_endParam = Oda2PI;
};

// Lightweight polyline: 2D vertices with widths and bulges, in the object coordinate system.
class OdDbPolyline : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbPolyline);
    struct Vertex {
        OdGePoint2d point;
        // The bulge belongs to the segment that leaves this vertex and is the tangent of a quarter
        // of the arc's included angle. 0 is a straight segment and 1 a half circle, since tan(180
        // / 4 degrees) = 1; a negative value turns the arc clockwise.
        double startWidth = 0, endWidth = 0, bulge = 0;
        int32_t id = 0;
    };
    unsigned numVerts() const { return static_cast<unsigned>(m_vertices.size()); }
    // Returns a reference to the live array, not a copy. Inserting a vertex may move the storage,
    // so don't hold references or iterators across addVertexAt().
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    void addVertexAt(unsigned index, const OdGePoint2d& point, double bulge = 0, double startWidth = -1,
                     double endWidth = -1);
    // at() checks the index, so one equal to or above numVerts() throws std::out_of_range instead
    // of reading past the array. The bulge accessors below behave the same way.
    void getPointAt(unsigned index, OdGePoint2d& point) const { point = m_vertices.at(index).point; }
    double getBulgeAt(unsigned index) const { return m_vertices.at(index).bulge; }
    void setBulgeAt(unsigned index, double bulge) {
        assertWriteEnabled();
        m_vertices.at(index).bulge = bulge;
    }
    bool isClosed() const override { return (m_flags & 1) != 0; }
    void setClosed(bool closed) {
        assertWriteEnabled();
        // Only the lowest bit means closed; the others must survive the change. With flags 128,
        // closing gives 129 and opening again gives 128.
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

    // Receives one group per call. DXF repeats the vertex groups for each vertex, so the list has
    // to be built up across calls, and the order of the groups matters. Whatever dxfOutGroups()
    // writes must be accepted here, or it is lost when a file is written and read back.
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    std::vector<Vertex> m_vertices;
    int16_t m_flags = 0;
    double m_constantWidth = 0, m_elevation = 0, m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};
using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;

// Vertices of the heavy polylines (each a VERTEX entity owned by its polyline).
class OdDbVertex : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbVertex);
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    int16_t vertexFlags() const { return m_vertexFlags; }
    double bulge() const { return m_bulge; }
    void setBulge(double b) {
        assertWriteEnabled();
        m_bulge = b;
    }
    double startWidth() const { return m_startWidth; }
    double endWidth() const { return m_endWidth; }
    // Face records of a polyface mesh: the 1-based vertex indices of up to four corners
    // (negative for an invisible edge).
    int16_t faceIndex(int corner) const;

protected:
    OdDbVertex() = default;
    OdGePoint3d m_position;
    double m_startWidth = 0, m_endWidth = 0, m_bulge = 0, m_tangent = 0;
    int16_t m_vertexFlags = 0;
    // Real indices start at 1, so the default 0 can't name a vertex and marks a corner that isn't
    // used, as in a triangle. The sign is separate from the index: -3 still refers to vertex 3.
    int16_t m_face0 = 0, m_face1 = 0, m_face2 = 0, m_face3 = 0;
    int32_t m_vertexId = 0;
};
using OdDbVertexPtr = OdSmartPtr<OdDbVertex>;

// The vertex kinds add no fields; they differ in class only and share the state of OdDbVertex.
// vertexType() therefore has to be worked out from that inherited state.
class OdDb2dVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDb2dVertex);
    OdDb::Vertex2dType vertexType() const;
};
using OdDb2dVertexPtr = OdSmartPtr<OdDb2dVertex>;
class OdDb3dPolylineVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDb3dPolylineVertex);
};
class OdDbPolyFaceMeshVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);
};
class OdDbFaceRecord : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbFaceRecord);
};
class OdDbPolygonMeshVertex : public OdDbVertex {
    ODDB_DECLARE_MEMBERS(OdDbPolygonMeshVertex);
};

// The end marker after a polyline's vertices or a block reference's attributes.
class OdDbSequenceEnd : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSequenceEnd);
};

// What every heavy polyline kind has: flags, widths, mesh sizes, owned vertices.
class OdDbHeavyPolyline : public OdDbCurve {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbHeavyPolyline);
    int16_t polylineFlags() const { return m_polyFlags; }
    bool isClosed() const override { return (m_polyFlags & 1) != 0; }
    void makeClosed() {
        assertWriteEnabled();
        m_polyFlags |= 1;
    }
    void makeOpen() {
        assertWriteEnabled();
        // Clears the closed bit alone, so the other flags stay: 9 becomes 8.
        m_polyFlags &= ~1;
    }
    // The elevation has no field of its own; it is the z of the stored origin, so an origin of (0,
    // 0, 5) gives 5.
    double elevation() const { return m_origin.z; }
    double thickness() const { return m_thickness; }
    void setThickness(double t) {
        assertWriteEnabled();
        m_thickness = t;
    }
    OdGeVector3d normal() const { return m_normal; }
    double defaultStartWidth() const { return m_startWidth; }
    double defaultEndWidth() const { return m_endWidth; }
    int16_t mSize() const { return m_mCount; }
    int16_t nSize() const { return m_nCount; }
    // Vertices in order (the VERTEX entities owned by the polyline) and the SEQEND.
    const std::vector<OdDbObjectId>& vertexIds() const { return m_vertices; }
    OdDbObjectIteratorPtr vertexIterator() const;
    OdDbObjectId seqendId() const { return m_seqend; }
    // Appends a vertex (adding it to the database when the polyline is in one).
    OdDbObjectId appendVertex(OdDbVertex* vertex);
    // Readers: vertices and SEQEND that followed the polyline in a file.
    void appendVertexId(const OdDbObjectId& id) { m_vertices.push_back(id); }
    // Like appendVertexId(), this only records an id. For a new vertex use appendVertex(), which
    // also adds the entity to the database.
    void setSeqendId(const OdDbObjectId& id) { m_seqend = id; }
    OdResult getArea(double& area) const override;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

protected:
    OdDbHeavyPolyline() = default;
    std::vector<OdDbObjectId> m_vertices;
    OdDbObjectId m_seqend;
    OdGePoint3d m_origin;
    double m_thickness = 0, m_startWidth = 0, m_endWidth = 0;
    // One set of fields serves all the heavy kinds, so the mesh counts and densities exist on
    // plain 2D and 3D polylines too, where they start at 0.
    int16_t m_polyFlags = 0, m_mCount = 0, m_nCount = 0, m_mDensity = 0, m_nDensity = 0, m_curveType = 0,
            m_vertsFollow = 1;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

// The concrete heavy kinds add no state. Their class tells how to read the shared flags, counts
// and vertex list of OdDbHeavyPolyline.
class OdDb2dPolyline : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDb2dPolyline);
    OdDb::Poly2dType polyType() const;
};
using OdDb2dPolylinePtr = OdSmartPtr<OdDb2dPolyline>;
class OdDb3dPolyline : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDb3dPolyline);
};
class OdDbPolyFaceMesh : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh);
};
class OdDbPolygonMesh : public OdDbHeavyPolyline {
    ODDB_DECLARE_MEMBERS(OdDbPolygonMesh);
};

class OdDbSpline : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbSpline);
    int degree() const { return m_degree; }
    // The flags are independent bits, here and in the two tests below. A value of 11 (8 + 2 + 1)
    // is closed and periodic but not rational.
    bool isRational() const { return (m_flags & 4) != 0; }
    bool isClosed() const override { return (m_flags & 1) != 0; }
    bool isPeriodic() const { return (m_flags & 2) != 0; }
    const std::vector<double>& knots() const { return m_knots; }
    const std::vector<double>& weights() const { return m_weights; }
    const std::vector<OdGePoint3d>& controlPoints() const { return m_controlPoints; }
    const std::vector<OdGePoint3d>& fitPoints() const { return m_fitPoints; }
    // The arrays must agree in size. A NURBS curve has as many knots as control points plus degree
    // plus one, so degree 3 with 4 points needs 8 knots, and a rational curve needs one weight per
    // control point. nurbs() is where inconsistent data is reported.
    void setNurbsData(int degree, bool rational, bool closed, bool periodic, const std::vector<OdGePoint3d>& points,
                      const std::vector<double>& knots, const std::vector<double>& weights);
    // The NURBS the data describes (built through the fit points when only those are kept);
    // OdError(eInvalidInput) for inconsistent data.
    OdGeNurbCurve3d nurbs() const;
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_startTangent, m_endTangent;
    // The starting value 8 sets none of the bits tested above, so a new spline is neither closed,
    // periodic nor rational, and is cubic.
    int16_t m_flags = 8, m_degree = 3;
    double m_knotTol = 1e-10, m_ctrlTol = 1e-10, m_fitTol = 1e-10;
    std::vector<double> m_knots, m_weights;
    // Either list may be empty. A spline kept by its fit points alone has no control points until
    // nurbs() builds the curve, so check before indexing controlPoints().
    std::vector<OdGePoint3d> m_controlPoints, m_fitPoints;
};

// An open path through its vertices; isClosed() stays false from the base class. The dimension
// style and annotation are held as object ids, so the leader refers to those objects and does not
// contain them.
class OdDbLeader : public OdDbCurve {
    ODDB_DECLARE_MEMBERS(OdDbLeader);
    const std::vector<OdGePoint3d>& vertices() const { return m_vertices; }
    // Any non-zero value counts as having an arrowhead, and likewise as splined below. With the
    // defaults of 1 and 0, a new leader has an arrowhead and straight segments.
    bool hasArrowHead() const { return m_arrow != 0; }
    bool isSplined() const { return m_pathType != 0; }
    OdDbObjectId dimensionStyle() const { return m_dimStyle; }
    OdDbObjectId annotationObjId() const { return m_annotation; }
    void getSamplePoints(double chordTolerance, std::vector<OdGePoint3d>& points) const override;

    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    OdDbObjectId m_dimStyle, m_annotation;
    int16_t m_arrow = 1, m_pathType = 0, m_creation = 3, m_hookDirection = 0, m_hookFlag = 0;
    double m_textHeight = 1, m_textWidth = 1;
    std::vector<OdGePoint3d> m_vertices;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis, m_horizontal = OdGeVector3d::kXAxis, m_blockOffset,
                 m_annotationOffset;
};
