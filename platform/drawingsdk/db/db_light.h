#pragma once
// Lights of a rendered scene: distant, point and spot lights with their colour, intensity,
// attenuation and shadows. They light renderings only: plots and views draw nothing for them.

#include "platform/drawingsdk/db/db_entity.h"

class OdDbLight : public OdDbEntity {
    ODDB_DECLARE_MEMBERS(OdDbLight);

private:
    int32_t m_version = 1;
    OdString m_name;
    int16_t m_type = 1;  // 1 distant, 2 point, 3 spot
    int16_t m_on = 1;
    OdCmColor m_color = OdCmEntityColor::byACI(7);
    int16_t m_plotGlyph = 0;
    double m_intensity = 1.0;
    OdGePoint3d m_position, m_target;
    int16_t m_attenuationType = 2;  // 0 none, 1 inverse linear, 2 inverse square
    int16_t m_useAttenuationLimits = 0;
    double m_attenuationStart = 1.0, m_attenuationEnd = 10.0;
    double m_hotspot = OdaPI / 4, m_falloff = OdaPI * 5 / 18;  // 45 and 50 degrees
    int16_t m_castShadows = 1;
    int16_t m_shadowType = 0;  // 0 ray traced, 1 shadow maps
    int32_t m_shadowMapSize = 256;
    int16_t m_shadowSoftness = 1;
};
using OdDbLightPtr = OdSmartPtr<OdDbLight>;
