#pragma once
// REGION, 3DSOLID and BODY: the modeler data is kept as it was read.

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
};
class OdDbBody : public OdDbModelerGeometry {
    ODDB_DECLARE_MEMBERS(OdDbBody);
};
