#pragma once
// REGION, 3DSOLID and BODY: the modeler data is kept as it was read. Boxes built here know their
// shape, so they can be moved, drawn as wires and saved in the form each version needs.

#include <optional>

#include "platform/drawingsdk/db/db_box_brep.h"
#include "platform/drawingsdk/db/db_entity.h"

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
    // A box of the given lengths along x, y and z centred on the origin, in place of the solid's
    // shape; eInvalidInput unless every length is positive and finite.
    OdResult createBox(double xLen, double yLen, double zLen);
    OdResult transformBy(const OdGeMatrix3d& xform) override;
    OdResult getGeomExtents(OdGeExtents3d& extents) const override;

    // The box the solid was built as; null for a solid read from a file.
    const OdDbBoxBrep* box() const { return m_box ? &*m_box : nullptr; }

    void dxfOutGroups(int slot, OdDbDxfFiler& filer) const override;

private:
    std::optional<OdDbBoxBrep> m_box;
};
class OdDbBody : public OdDbModelerGeometry {
    ODDB_DECLARE_MEMBERS(OdDbBody);
};
using OdDb3dSolidPtr = OdSmartPtr<OdDb3dSolid>;
