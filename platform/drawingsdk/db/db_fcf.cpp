#include "platform/drawingsdk/db/db_fcf.h"

#include "platform/drawingsdk/db/db_dim_style_values.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODDB_DEFINE_MEMBERS(OdDbFcf, OdDbEntity, L"TOLERANCE")

namespace {
constexpr std::array<double, 3> kX{1, 0, 0};
constexpr std::array<double, 3> kZ{0, 0, 1};
constexpr uint8_t kOpt = kFieldOptional;
}  // namespace

const OdDbClassFields& OdDbFcf::classFields() {
    static const OdDbClassFields fields = OdDbClassFields::derive(
        &OdDbEntity::classFields(), "TOLERANCE",
        {{"AcDbFcf",
          {ODDB_FIELD(OdDbFcf, m_style, "dimstyle", 3, kDimStyle),
           ODDB_FIELD(OdDbFcf, m_location, "insert", 10, kPoint3d), ODDB_FIELD(OdDbFcf, m_text, "content", 1, kString),
           ODDB_FIELD(OdDbFcf, m_normal, "extrusion", 210, kVector3d, kZ, kOpt),
           ODDB_FIELD(OdDbFcf, m_direction, "x_axis_vector", 11, kVector3d, kX, kOpt)}}});
    return fields;
}

double OdDbFcf::dimtxt() const { return odDbDimStyleValues(*this, m_style).textHeight; }

