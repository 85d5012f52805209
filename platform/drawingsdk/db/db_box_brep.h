#pragma once
// A box as a solid modeler keeps it: a corner and its three edge vectors (a parallelepiped once
// sheared or scaled unevenly), with its faces, edges and vertices as modeler records.

#include <array>
#include <string>
#include <utility>

#include "platform/drawingsdk/db/db_modeler_records.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/ge/ge_point.h"

class OdDbBoxBrep {
public:
    OdDbBoxBrep() = default;
    // Lengths along x, y and z, centred on the origin; all of them must be positive.
    static OdDbBoxBrep centred(double xLen, double yLen, double zLen);

    // False (and unchanged) for a matrix that flattens the box.
    bool transformBy(const OdGeMatrix3d& xform);

    // Corner i + 2j + 4k is the corner plus i, j and k times the first, second and third edge.
    std::array<OdGePoint3d, 8> corners() const;
    // The twelve edges as pairs of corner indices.
    static const std::array<std::pair<int, int>, 12>& edges();

    // When the box was made, as the modeler data's header gives it ("Mon Dec 14 10:00:00 2026").
    void setDate(std::string date) { m_date = std::move(date); }
    // Records in the layout of a modeler version: 400, as drawings carry the text form up to
    // AC1024, or 700, whose records add a history reference and edge parameters, as readers of
    // the binary form expect.
    static constexpr uint32_t kTextLayout = 400, kBinaryLayout = 700;
    OdDbModelerData modelerData(uint32_t layout = kTextLayout) const;

private:
    // The edges are kept right-handed, so that face normals built from them point outwards.
    void orient();

    OdGePoint3d m_corner;
    std::array<OdGeVector3d, 3> m_edges{};
    std::string m_date;
};
