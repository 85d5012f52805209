/*
 * Describes a light as data: one table ties each member to its DXF group code, a field name and a
 * value kind, under the AcDbLight subclass. The table extends that of OdDbEntity, so the fields
 * common to entities are not repeated here. There is no reading or writing code of the light's own
 * beside it, so a new member that must be saved needs an entry in the table as well as its
 * declaration.
 */
#include "platform/drawingsdk/db/db_light.h"

#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbLight, OdDbEntity, L"LIGHT")

// Files before AC1018 give the colour as its whole word in a second group 90, later ones as an
// index in group 63.
const OdDbClassFields& OdDbLight::classFields() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes that first build happen once even when threads race for it. Group 90 stands
    // twice, for the version and then for the colour word, so the order of those entries matters.
    // Four entries share m_color, as one colour has several forms in a file. The on, glyph, limits
    // and shadow flags are int16_t members with kind kBool.
    static const OdDbClassFields fields =
        OdDbClassFields::derive(&OdDbEntity::classFields(), "LIGHT",
                                {{"AcDbLight",
                                  {ODDB_FIELD(OdDbLight, m_version, "version", 90, kInt32),
                                   ODDB_FIELD(OdDbLight, m_name, "name", 1, kString),
                                   ODDB_FIELD(OdDbLight, m_type, "type", 70, kInt16),
                                   ODDB_FIELD(OdDbLight, m_on, "status", 290, kBool),
                                   ODDB_FIELD(OdDbLight, m_color, "color_word", 90, kColorWord),
                                   ODDB_FIELD(OdDbLight, m_color, "color", 63, kColor, {}, kFieldAlways, OdDb::vAC18),
                                   ODDB_FIELD(OdDbLight, m_color, "true_color", 421, kTrueColor),
                                   ODDB_FIELD(OdDbLight, m_color, "color_name", 431, kColorName),
                                   ODDB_FIELD(OdDbLight, m_plotGlyph, "plot_glyph", 291, kBool),
                                   ODDB_FIELD(OdDbLight, m_intensity, "intensity", 40, kDouble),
                                   ODDB_FIELD(OdDbLight, m_position, "position", 10, kPoint3d),
                                   ODDB_FIELD(OdDbLight, m_target, "target", 11, kPoint3d),
                                   ODDB_FIELD(OdDbLight, m_attenuationType, "attenuation_type", 72, kInt16),
                                   ODDB_FIELD(OdDbLight, m_useAttenuationLimits, "use_attenuation_limits", 292, kBool),
                                   ODDB_FIELD(OdDbLight, m_attenuationStart, "attenuation_start", 41, kDouble),
                                   ODDB_FIELD(OdDbLight, m_attenuationEnd, "attenuation_end", 42, kDouble),
                                   ODDB_FIELD(OdDbLight, m_hotspot, "hotspot_angle", 50, kAngle),
                                   ODDB_FIELD(OdDbLight, m_falloff, "falloff_angle", 51, kAngle),
                                   ODDB_FIELD(OdDbLight, m_castShadows, "cast_shadows", 293, kBool),
                                   ODDB_FIELD(OdDbLight, m_shadowType, "shadow_type", 73, kInt16),
                                   ODDB_FIELD(OdDbLight, m_shadowMapSize, "shadow_map_size", 91, kInt32),
                                   ODDB_FIELD(OdDbLight, m_shadowSoftness, "shadow_map_softness", 280, kInt16)}}});
    return fields;
}
