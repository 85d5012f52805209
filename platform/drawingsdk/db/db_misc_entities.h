#pragma once
// Points, filled outlines and faces, hatches, viewports, images and wipeouts, multilines,
// modeler bodies, multileaders, and proxies of classes the kernel does not know.

#include "platform/drawingsdk/db/db_curves.h"

class OdDbPoint : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbPoint);
    OdGePoint3d position() const { return m_position; }
    void setPosition(const OdGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    double thickness() const { return m_thickness; }
    OdGeVector3d normal() const { return m_normal; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_position;
    double m_thickness = 0, m_xAngle = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

// SOLID and TRACE: four corners in the object coordinate system (the third and fourth may coincide).
class OdDbSolid : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbSolid);
    OdGePoint3d getPointAt(int index) const { return *corner(index); }
    void setPointAt(int index, const OdGePoint3d& p) {
        assertWriteEnabled();
        *corner(index) = p;
    }
    double thickness() const { return m_thickness; }
    OdGeVector3d normal() const { return m_normal; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    const OdGePoint3d* corner(int index) const {
        return index == 0 ? &m_c0 : index == 1 ? &m_c1 : index == 2 ? &m_c2 : &m_c3;
    }
    OdGePoint3d* corner(int index) {
        return const_cast<OdGePoint3d*>(static_cast<const OdDbSolid*>(this)->corner(index));
    }
    OdGePoint3d m_c0, m_c1, m_c2, m_c3;
    double m_thickness = 0;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

class OdDbTrace : public OdDbSolid {
    ODDB_DECLARE_MEMBERS(OdDbTrace);
};

class OdDbFace : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbFace);
    OdGePoint3d getVertexAt(int index) const {
        return index == 0 ? m_c0 : index == 1 ? m_c1 : index == 2 ? m_c2 : m_c3;
    }
    void setVertexAt(int index, const OdGePoint3d& p);
    bool isEdgeVisibleAt(int index) const { return (m_invisibleEdges & (1 << (index & 3))) == 0; }
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_c0, m_c1, m_c2, m_c3;
    int16_t m_invisibleEdges = 0;
};

// Hatch boundaries as decoded from the kept boundary groups.
struct OdDbHatchEdge {
    enum Type { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
    Type type = kLine;
    OdGePoint2d start, end;  // line
    OdGePoint2d center;      // arcs
    double radius = 0;       // circular arc
    OdGeVector2d majorAxis;  // elliptical arc (from the centre)
    double ratio = 1;
    double startAngle = 0, endAngle = 0;  // degrees as in files
    bool counterClockwise = true;
    int degree = 3;  // spline
    std::vector<double> knots, weights;
    std::vector<OdGePoint2d> controlPoints, fitPoints;
};
struct OdDbHatchLoop {
    int32_t type = 0;  // bit 2: polyline, bit 1: external, bit 16: outermost ...
    bool isPolyline() const { return (type & 2) != 0; }
    std::vector<OdGePoint2d> vertices;  // polyline loops
    std::vector<double> bulges;
    bool closed = true;
    std::vector<OdDbHatchEdge> edges;  // edge loops
};
struct OdDbHatchPatternLine {
    double angle = 0;  // degrees
    OdGePoint2d base;
    OdGeVector2d offset;
    std::vector<double> dashes;
};

class OdDbHatch : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbHatch);
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };

    bool isSolidFill() const { return m_solid != 0; }
    bool isGradient() const;
    bool associative() const { return m_associative != 0; }
    const OdString& patternName() const { return m_pattern; }
    double elevation() const { return m_elevation.z; }
    OdGeVector3d normal() const { return m_normal; }
    void setPattern(HatchPatternType type, const OdString& name);
    void setSolidFill();

    // Boundaries, pattern and gradient decoded from the file's groups (or what was set).
    std::vector<OdDbHatchLoop> loops() const;
    std::vector<OdDbHatchPatternLine> patternLines() const;
    HatchStyle hatchStyle() const;
    double patternAngle() const;  // degrees
    double patternScale() const;
    // Gradient colours (0xRRGGBB) and name, when the hatch is a gradient.
    std::vector<uint32_t> gradientColors() const;
    OdString gradientName() const;
    double gradientAngle() const;  // radians

    // Replaces the boundaries by polyline loops (points and bulges, closed), as a new hatch needs.
    void setPolylineLoops(const std::vector<std::vector<OdGePoint2d>>& loops,
                          const std::vector<std::vector<double>>& bulges);
    // Makes a solid hatch a two-colour gradient ("LINEAR", "SPHERICAL", ...) from the entity's
    // colour to color2 (0xRRGGBB) along angle (radians); after setPolylineLoops, which
    // replaces it.
    void setGradient(const OdString& name, uint32_t color1, uint32_t color2, double angle);
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_elevation;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdString m_pattern = L"SOLID";
    int16_t m_solid = 1, m_associative = 0;
};
using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;

class OdDbViewport : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbViewport);
    OdGePoint3d centerPoint() const { return m_center; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    int16_t number() const { return m_id; }
    bool isOn() const { return m_status > 0 && (m_statusFlags & 0x20000) == 0; }
    OdGePoint2d viewCenter() const { return m_viewCenter; }
    double viewHeight() const { return m_viewHeight; }
    OdGeVector3d viewDirection() const { return m_viewDirection; }
    OdGePoint3d viewTarget() const { return m_target; }
    double twistAngle() const { return m_twist; }
    int32_t statusFlags() const { return m_statusFlags; }
    OdDbObjectId nonRectClipEntityId() const;
    std::vector<OdDbObjectId> frozenLayers() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    OdGePoint3d m_center, m_target;
    double m_width = 0, m_height = 0, m_viewHeight = 1, m_lens = 50, m_front = 0, m_back = 0, m_snapAngle = 0,
           m_twist = 0;
    int16_t m_status = 0, m_id = 0, m_circleSides = 1000;
    OdGePoint2d m_viewCenter, m_snapBase, m_snapSpacing, m_gridSpacing;
    OdGeVector3d m_viewDirection = OdGeVector3d::kZAxis;
    int32_t m_statusFlags = 0;
};

class OdDbRasterImage : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbRasterImage);
    OdGePoint3d origin() const { return m_origin; }
    OdGeVector3d uVector() const { return m_u; }  // one pixel along a row
    OdGeVector3d vVector() const { return m_v; }
    OdGePoint2d imageSize() const { return m_size; }
    OdDbObjectId imageDefId() const { return m_imageDef; }
    // Where the image lies: its lower-left corner, one pixel along a row and up a column, and
    // its size in pixels.
    void setPlacement(const OdGePoint3d& origin, const OdGeVector3d& uPixel, const OdGeVector3d& vPixel,
                      const OdGePoint2d& size);
    void setImageDefId(const OdDbObjectId& id) {
        assertWriteEnabled();
        m_imageDef = id;
    }
    int16_t displayOptions() const { return m_display; }
    bool isClipped() const { return m_clipping != 0; }
    // Clip boundary in pixel coordinates (two corners for a rectangle).
    std::vector<OdGePoint2d> clipBoundary() const;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

protected:
    int32_t m_version = 0;
    OdGePoint3d m_origin;
    OdGeVector3d m_u = OdGeVector3d::kXAxis, m_v = OdGeVector3d::kYAxis;
    OdGePoint2d m_size;
    OdDbObjectId m_imageDef, m_reactor;
    int16_t m_display = 7, m_clipping = 0, m_brightness = 50, m_contrast = 50, m_fade = 0;
};

class OdDbWipeout : public OdDbRasterImage {
    ODDB_DECLARE_MEMBERS(OdDbWipeout);
};

class OdDbMline : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbMline);
    OdGePoint3d startPoint() const { return m_start; }
    double scale() const { return m_scale; }
    int16_t justification() const { return m_justification; }
    // Vertices of the multiline (decoded from the kept segment data).
    std::vector<OdGePoint3d> vertices() const;

private:
    OdString m_styleName;
    OdDbObjectId m_style;
    double m_scale = 1;
    int16_t m_justification = 0, m_flags = 1, m_numVertices = 0, m_numElements = 0;
    OdGePoint3d m_start;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

// REGION, 3DSOLID and BODY: the modeler data is kept as it was read.
class OdDbModelerGeometry : public OdDbEntity {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbModelerGeometry);

protected:
    OdDbModelerGeometry() = default;
};
class OdDbRegion : public OdDbModelerGeometry {
    ODDB_DECLARE_MEMBERS(OdDbRegion);
};
class OdDb3dSolid : public OdDbModelerGeometry {
    ODDB_DECLARE_MEMBERS(OdDb3dSolid);
};
class OdDbBody : public OdDbModelerGeometry {
    ODDB_DECLARE_MEMBERS(OdDbBody);
};

// What drawing a multileader needs, decoded from the groups it keeps (they stay as read, so
// that writing loses nothing). Colours are raw colour values (0xC0.. by layer, 0xC1.. by
// block, 0xC2RRGGBB, 0xC3000000 + colour index).
struct OdDbMLeaderData {
    struct Leader {
        std::vector<std::vector<OdGePoint3d>> lines;  // each from its arrow tip towards the content
        bool hasLastPoint = false;
        OdGePoint3d lastPoint;  // where the lines meet the landing
        bool hasDogleg = false;
        OdGeVector3d doglegDirection;
        double doglegLength = 0;
    };
    std::vector<Leader> leaders;
    double scale = 1, textHeight = 0, arrowSize = 0;
    bool hasText = false;
    OdString text;
    OdDbObjectId textStyle;
    OdGePoint3d textLocation;
    OdGeVector3d textDirection = OdGeVector3d::kXAxis;
    double textWidth = 0;
    int textAttachment = 1;
    bool hasBlock = false;
    OdDbObjectId block;
    OdGePoint3d blockPosition;
    OdGeVector3d blockScale{1, 1, 1};
    double blockRotation = 0;
    int leaderType = 1;  // 0 invisible, 1 straight, 2 spline
    int32_t leaderColor = int32_t(0xC1000000), textColor = int32_t(0xC1000000);
    bool hasDogleg = true;
    double doglegLength = 0;
};

class OdDbMLeader : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbMLeader);
    OdDbMLeaderData data() const;
};

// The proxy of a custom class, or an entity of a type the kernel does not know: its DXF type
// name, its common entity properties, and every other group as it was.
class OdDbProxyEntity : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbProxyEntity);
    OdString dxfName() const override { return m_dxfName; }
    void setDxfName(const OdString& name) { m_dxfName = name; }
    bool dxfOutSubclass(int slot) const override;
    // The class name the file recorded for a proxy's original class (CLASSES section).
    OdString originalClassName() const;
    OdString originalDxfName() const;
    // A helix (a type the kernel keeps as a proxy) is drawn as its spline: degree, knots,
    // control points and weights from its kept groups; false for other types or incomplete data.
    bool helixSpline(int& degree, std::vector<double>& knots, std::vector<OdGePoint3d>& controlPoints,
                     std::vector<double>& weights) const;

private:
    OdString m_dxfName = L"ACAD_PROXY_ENTITY";
    int32_t m_proxyId = 498, m_classId = 0;
};
using OdDbProxyEntityPtr = OdSmartPtr<OdDbProxyEntity>;
