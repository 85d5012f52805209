#include "platform/drawingsdk/io/dwg/objects/solid_history_nodes.h"

namespace dwgio {
namespace {

using enum ShBits;

// Every kind starts its own fields with its version (major 90, minor 91).

// Length, width and height, of a box or of a wedge.
constexpr ShField kBox[] = {{BL, 90}, {BL, 91}, {BD, 40}, {BD, 41}, {BD, 42}};
// Height, major and minor radius of the base, and the top's major radius.
constexpr ShField kCylinderOrCone[] = {{BL, 90}, {BL, 91}, {BD, 40}, {BD, 41}, {BD, 42}, {BD, 43}};
// Radius of the ring and of its tube.
constexpr ShField kTorus[] = {{BL, 90}, {BL, 91}, {BD, 40}, {BD, 41}};
// The operation, then the ids of the two operand nodes.
constexpr ShField kBoolean[] = {{BL, 90}, {BL, 91}, {RC, 280}, {BL, 92}, {BL, 93}};
// A flag word, the two distances, the edges cut, and an id the program keeps with them.
constexpr ShField kChamfer[] = {{BL, 90}, {BL, 91}, {BL, 92}, {BD, 41}, {BD, 42}, {Count, 93}, {BL, 94}, {BL, 95}};
// A flag word, the edges rounded, then the radii and the start and end setbacks, each counted.
constexpr ShField kFillet[] = {{BL, 90}, {BL, 91},    {BL, 92}, {Count, 93}, {BL, 94}, {Count, 95},
                               {BD, 41}, {Count, 96}, {BD, 42}, {Count, 97}, {BD, 43}};

constexpr const char* kBoxMarkers[] = {"AcDbShPrimitive", "AcDbShBox"};
constexpr const char* kWedgeMarkers[] = {"AcDbShPrimitive", "AcDbShWedge"};
constexpr const char* kCylinderMarkers[] = {"AcDbShPrimitive", "AcDbShCylinder"};
constexpr const char* kConeMarkers[] = {"AcDbShPrimitive", "AcDbShCone"};
constexpr const char* kTorusMarkers[] = {"AcDbShPrimitive", "AcDbShTorus"};
constexpr const char* kBooleanMarkers[] = {"AcDbShBoolean"};
constexpr const char* kChamferMarkers[] = {"AcDbShChamfer"};
constexpr const char* kFilletMarkers[] = {"AcDbShFillet"};

constexpr ShNodeKind kKinds[] = {
    {L"ACSH_BOX_CLASS", kBoxMarkers, kBox},
    {L"ACSH_WEDGE_CLASS", kWedgeMarkers, kBox},
    {L"ACSH_CYLINDER_CLASS", kCylinderMarkers, kCylinderOrCone},
    {L"ACSH_CONE_CLASS", kConeMarkers, kCylinderOrCone},
    {L"ACSH_TORUS_CLASS", kTorusMarkers, kTorus},
    {L"ACSH_BOOLEAN_CLASS", kBooleanMarkers, kBoolean},
    {L"ACSH_CHAMFER_CLASS", kChamferMarkers, kChamfer},
    {L"ACSH_FILLET_CLASS", kFilletMarkers, kFillet},
};

}  // namespace

std::span<const ShNodeKind> ShNodeKinds() { return kKinds; }

const ShNodeKind* FindShNodeKind(std::wstring_view dxfName) {
    for (const ShNodeKind& k : kKinds) {
        if (k.dxfName == dxfName) return &k;
    }
    return nullptr;
}

}  // namespace dwgio
