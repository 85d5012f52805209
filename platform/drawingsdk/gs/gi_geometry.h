#pragma once
// The geometry calls and traits a drawable draws with, in world coordinates.

#include <cstdint>
#include <string>

#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/view_projection.h"

enum OdGiFillType { kOdGiFillAlways = 1, kOdGiFillNever = 2 };
enum OdGiArcType { kOdGiArcSimple = 0, kOdGiArcSector = 1, kOdGiArcChord = 2 };

// Colour, weight and fill of what a drawable draws next.
class OdGiSubEntityTraits {
public:
    explicit OdGiSubEntityTraits(OdGsDisplayList& list) : list_(list) {}
    void setColor(std::uint16_t colorIndex);  // 1..255; 0 by block; 256 by layer
    void setTrueColor(std::uint32_t rgb);     // 0xRRGGBB
    void setLayer(std::uint32_t layerIndex);
    void setLineWeight(std::int16_t lineweight);
    void setTransparency(std::uint8_t alpha);  // 255 opaque
    void setFillType(OdGiFillType type) { fill_ = type; }
    OdGiFillType fillType() const { return fill_; }
    const OdGsTraits& traits() const { return traits_; }

private:
    void apply() { list_.setTraits(traits_); }
    OdGsDisplayList& list_;
    OdGsTraits traits_;
    OdGiFillType fill_ = kOdGiFillNever;
};

// The drawing calls of a drawable, in world coordinates, projected as the list records them.
class OdGiWorldGeometry {
public:
    OdGiWorldGeometry(OdGsDisplayList& list, const OdGiSubEntityTraits& traits, const OdGsProjection& projection)
        : list_(list), traits_(traits), projection_(projection) {}
    void polyline(int numVertices, const OdGePoint3d* vertices, const OdGeVector3d* normal = nullptr,
                  long baseSubEntMarker = -1);
    // Filled when the fill type is "always", else its outline.
    void polygon(int numVertices, const OdGePoint3d* vertices);
    void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal);
    void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType = kOdGiArcSimple);
    // A single-line text in the default font; direction gives the baseline.
    void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
              double width, double oblique, const std::wstring& message);

private:
    std::vector<OdGePoint2d> flat(int n, const OdGePoint3d* pts) const;
    // Records the parts of a path that lie within the projection's depth clipping.
    void clippedPath(std::vector<OdGePoint3d> points, bool closed);
    // An arc of a circle in the world's x-y plane, as a path of points (for clipping).
    std::vector<OdGePoint3d> arcPoints(const OdGePoint3d& center, double radius, double from, double to) const;
    // An arc of a circle in the world's x-y plane through the centre.
    OdGsArc arc(const OdGePoint3d& center, double radius, double from, double to) const;

    OdGsDisplayList& list_;
    const OdGiSubEntityTraits& traits_;
    const OdGsProjection& projection_;
};
