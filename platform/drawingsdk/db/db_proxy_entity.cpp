/*
 * Keeps entities of unknown kinds under their own DXF type name, looks up the class they came from
 * and recovers a helix's spline from its kept groups. Reading sets m_hasProxyData when the proxy
 * subclass turns up; writing then puts that subclass out again, and helixSpline declines such an
 * entity.
 */
#include "platform/drawingsdk/db/db_proxy_entity.h"

#include <cmath>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, L"ACAD_PROXY_ENTITY")

// A kind kept under its own type name writes the proxy subclass only when it came with one: an
// entity a DWG reader kept as data does, a DXF entity of a kind the kernel does not know does not.
bool OdDbProxyEntity::dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) {
    // The proxy's own subclass is the last in the list, so its slot number equals the list's size.
    if (slot == static_cast<int>(classFields().subclasses.size())) m_hasProxyData = true;
    return OdDbEntity::dxfInGroup(slot, group, context);
}

bool OdDbProxyEntity::dxfOutSubclass(int slot) const {
    // Other slots are always written. The proxy's own also goes out, without having been read,
    // when the type name is still the default one.
    return slot != static_cast<int>(classFields().subclasses.size()) || m_hasProxyData ||
           m_dxfName.iCompare(L"ACAD_PROXY_ENTITY") == 0;
}

const OdDbClassFields& OdDbProxyEntity::classFields() {
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "ACAD_PROXY_ENTITY",
                                {{"AcDbProxyEntity",
                                  {ODDB_FIELD(OdDbProxyEntity, m_proxyId, "class_id", 90, kInt32),
                                   ODDB_FIELD(OdDbProxyEntity, m_classId, "application_class_id", 91, kInt32)},
                                  92}});
    return fields;
}

namespace {
const OdDbDxfClassRecord* classRecord(OdDbDatabase* db, int32_t classId) {
    // Class ids count from 500: 500 is the first record and 503 the fourth. A lower id, one past
    // the end or a missing database gives null.
    if (!db || classId < 500) return nullptr;
    size_t index = static_cast<size_t>(classId - 500);
    return index < db->dxfClasses().size() ? &db->dxfClasses()[index] : nullptr;
}
}  // namespace

OdString OdDbProxyEntity::originalClassName() const {
    const OdDbDxfClassRecord* c = classRecord(database(), m_classId);
    return c ? c->cppName : OdString();
}

OdString OdDbProxyEntity::originalDxfName() const {
    const OdDbDxfClassRecord* c = classRecord(database(), m_classId);
    // Without a class record the entity's own type name is the answer, whereas originalClassName
    // gives an empty string.
    return c ? c->dxfName : m_dxfName;
}

bool OdDbProxyEntity::helixSpline(int& degree, std::vector<double>& knots, std::vector<OdGePoint3d>& controlPoints,
                                  std::vector<double>& weights) const {
    // Results are cleared first but may be partly filled when the method returns false, so callers
    // should use them only on true.
    knots.clear();
    controlPoints.clear();
    weights.clear();
    degree = 0;
    if (m_dxfName.iCompare(L"HELIX") != 0 || m_hasProxyData) return false;
    const OdDbKeptGroups& groups = keptGroups();
    // the spline's groups come first; the helix's own (axis, radius, turns) reuse codes 10 and 40
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const OdDbKeptGroup& g = groups[i];
        if (g.code == 100 && g.text == "AcDbHelix") break;
        const double v = g.type == OdDxfType::kDouble ? g.real : double(g.integer);
        if (!std::isfinite(v)) return false;
        if (g.code == 71)
            degree = int(g.integer);
        else if (g.code == 40)
            knots.push_back(v);
        else if (g.code == 41)
            weights.push_back(v);
        else if (g.code == 10) {
            OdGePoint3d p(v, 0, 0);
            // Stepping i here consumes the y and z groups along with their x; a missing one leaves
            // that coordinate at 0.
            if (i + 1 < groups.size() && groups[i + 1].code == 20) p.y = groups[++i].real;
            if (i + 1 < groups.size() && groups[i + 1].code == 30) p.z = groups[++i].real;
            controlPoints.push_back(p);
        }
    }
    // A spline needs as many knots as control points plus degree plus one: degree 3 with 4 control
    // points takes 8 knots.
    return degree >= 1 && degree <= 25 && controlPoints.size() > std::size_t(degree) &&
           knots.size() == controlPoints.size() + std::size_t(degree) + 1;
}
