/*
 * Maps the single-valued groups of a multiline to fields, and rebuilds its repeating vertex data
 * on demand from the groups kept beside them. segments() does the decoding in one pass, relying on
 * group order: each 11 starts a vertex, and what follows belongs to it until the next 11.
 * vertices() runs the same pass and keeps just the points.
 */
#include "platform/drawingsdk/db/db_mline.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbMline, OdDbEntity, L"MLINE")

namespace {
constexpr std::array<double, 3> kZ{0, 0, 1};
}  // namespace

const OdDbClassFields& OdDbMline::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "MLINE",
                                {{"AcDbMline",
                                  {ODDB_FIELD(OdDbMline, m_styleName, "style_name", 2, kString),
                                   ODDB_FIELD(OdDbMline, m_style, "style_handle", 340, kObjectId),
                                   ODDB_FIELD(OdDbMline, m_scale, "scale_factor", 40, kDouble),
                                   ODDB_FIELD(OdDbMline, m_justification, "justification", 70, kInt16),
                                   ODDB_FIELD(OdDbMline, m_flags, "flags", 71, kInt16),
                                   ODDB_FIELD(OdDbMline, m_numVertices, "count", 72, kInt16),
                                   ODDB_FIELD(OdDbMline, m_numElements, "style_element_count", 73, kInt16),
                                   ODDB_FIELD(OdDbMline, m_start, "start_location", 10, kPoint3d),
                                   ODDB_FIELD(OdDbMline, m_normal, "extrusion", 210, kVector3d, kZ)},
                                  11}});
    return fields;
}

std::vector<OdGePoint3d> OdDbMline::vertices() const {
    std::vector<OdGePoint3d> pts;
    for (const Vertex& v : segments()) pts.push_back(v.point);
    return pts;
}

std::vector<OdDbMline::Vertex> OdDbMline::segments() const {
    std::vector<Vertex> out;
    // groups: 11 vertex, 12 direction, 13 miter, then per element 74 count, 41 parameters,
    // 75 count, 42 fill parameters
    auto setComponent = [](auto& v, int axis, double value) {
        if (axis == 0)
            v.x = value;
        else if (axis == 1)
            v.y = value;
        else
            v.z = value;
    };
    for (const auto& g : keptGroups()) {
        // Groups kept under another slot are skipped even when their codes match.
        if (g.slot != 2) continue;
        // The last digit picks the quantity and the tens digit the axis: 23 gives base 3 and axis
        // 1, the y of the miter.
        const int base = g.code % 10, axis = (g.code / 10) - 1;
        // The vertex count thus comes from the 11 groups, not from m_numVertices. Groups ahead of
        // the first 11 have no vertex to go to and are dropped.
        if (g.code == 11) out.emplace_back();
        if (out.empty()) continue;
        Vertex& v = out.back();
        if (g.code >= 11 && g.code <= 33 && axis >= 0 && axis <= 2) {
            if (base == 1) setComponent(v.point, axis, g.real);
            if (base == 2) setComponent(v.direction, axis, g.real);
            if (base == 3) setComponent(v.miter, axis, g.real);
        } else if (g.code == 74) {
            // Each 74 opens the list of the next element, its value unused: 74, 41, 41, 74, 41
            // gives lists of two and one parameters.
            v.elementParameters.emplace_back();
        } else if (g.code == 41 && !v.elementParameters.empty()) {
            v.elementParameters.back().push_back(g.real);
        }
    }
    return out;
}
