#pragma once
// Hatches: boundary loops, pattern lines and gradients, decoded on request from the groups the
// entity keeps as read (so that writing loses nothing).

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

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
    // Adds a polyline loop (loop type bits as in OdDbHatchLoop::type; the polyline bit is
    // implied) after the existing ones; bulges may be empty. A hatch bounded by edges takes no
    // polyline loops: eNotApplicable.
    void appendLoop(int32_t loopType, const std::vector<OdGePoint2d>& vertices, const std::vector<double>& bulges);
    // Makes a solid hatch a two-colour gradient ("LINEAR", "SPHERICAL", ...) from the entity's
    // colour to color2 (0xRRGGBB) along angle (radians); after setPolylineLoops, which
    // replaces it.
    void setGradient(const OdString& name, uint32_t color1, uint32_t color2, double angle);
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

private:
    void writePolylineLoops(const std::vector<OdDbHatchLoop>& loops);

    OdGePoint3d m_elevation;
    OdGeVector3d m_normal = OdGeVector3d::kZAxis;
    OdString m_pattern = L"SOLID";
    int16_t m_solid = 1, m_associative = 0;
};
using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;
