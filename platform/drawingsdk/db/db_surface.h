#pragma once
// Surfaces of the modeler: their modeler data is kept as it was read, with the isoline counts
// every kind has; what each kind was made from (profiles, paths, sweep options) stays in its
// groups as the file gave them.

#include "platform/drawingsdk/db/db_modeler_geometry.h"

class OdDbSurface : public OdDbModelerGeometry {
    ODDB_DECLARE_ABSTRACT_MEMBERS(OdDbSurface);
    int16_t uIsolineDensity() const { return m_uIsolines; }
    int16_t vIsolineDensity() const { return m_vIsolines; }

protected:
    OdDbSurface() = default;

private:
    int16_t m_uIsolines = 6, m_vIsolines = 6;
};
class OdDbExtrudedSurface : public OdDbSurface {
    ODDB_DECLARE_MEMBERS(OdDbExtrudedSurface);
};
class OdDbLoftedSurface : public OdDbSurface {
    ODDB_DECLARE_MEMBERS(OdDbLoftedSurface);
};
class OdDbPlaneSurface : public OdDbSurface {
    ODDB_DECLARE_MEMBERS(OdDbPlaneSurface);
};
class OdDbRevolvedSurface : public OdDbSurface {
    ODDB_DECLARE_MEMBERS(OdDbRevolvedSurface);
};
class OdDbSweptSurface : public OdDbSurface {
    ODDB_DECLARE_MEMBERS(OdDbSweptSurface);
};
