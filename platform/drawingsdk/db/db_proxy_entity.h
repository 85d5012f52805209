#pragma once
// The proxy of a custom class, or an entity of a type the kernel does not know: its DXF type
// name, its common entity properties, and every other group as it was.

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"

class OdDbProxyEntity : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbProxyEntity);
    const OdString& dxfName() const override { return m_dxfName; }
    void setDxfName(const OdString& name) { m_dxfName = name; }
    bool dxfInGroup(int slot, const OdDbDxfGroup& group, OdDbDxfReadContext& context) override;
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
    bool m_hasProxyData = false;  // the proxy subclass was read, whatever the type name
};
using OdDbProxyEntityPtr = OdSmartPtr<OdDbProxyEntity>;
