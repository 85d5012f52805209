#pragma once
// The dimension style variables that drawing annotations needs, read from a dimension style
// record and the entity's own overrides.

#include <string>

#include "platform/drawingsdk/db/db_header_variables.h"
#include "platform/drawingsdk/db/db_object_id.h"

class OdDbEntity;

namespace od_db_dim_style_detail {
consteval double defaultOf(std::string_view name) { return odDbHeaderVariable(name).value[0]; }
consteval int intDefaultOf(std::string_view name) { return static_cast<int>(odDbHeaderVariable(name).value[0]); }
}  // namespace od_db_dim_style_detail

// A dimension colour: 0 by block, 256 by layer, 1..255 a palette index, or a true colour in the
// raw form extended data overrides keep it in (0xC2 in the top byte, then red, green and blue).
inline bool odDbDimColorIsTrueColor(int color) { return (static_cast<unsigned>(color) >> 24) == 0xC2; }
inline unsigned odDbDimColorRgb(int color) { return static_cast<unsigned>(color) & 0xFFFFFFu; }

// Values by the style record's group codes, defaulting to those of a drawing that names no style.
struct OdDbDimStyleValues {
    double scale = od_db_dim_style_detail::defaultOf("$DIMSCALE");
    double arrowSize = od_db_dim_style_detail::defaultOf("$DIMASZ");
    double extOffset = od_db_dim_style_detail::defaultOf("$DIMEXO");
    double extExtension = od_db_dim_style_detail::defaultOf("$DIMEXE");
    double rounding = od_db_dim_style_detail::defaultOf("$DIMRND");
    double textHeight = od_db_dim_style_detail::defaultOf("$DIMTXT");
    double tickSize = od_db_dim_style_detail::defaultOf("$DIMTSZ");
    double lengthFactor = od_db_dim_style_detail::defaultOf("$DIMLFAC");
    double gap = od_db_dim_style_detail::defaultOf("$DIMGAP");
    int textInsideHorizontal = od_db_dim_style_detail::intDefaultOf("$DIMTIH");
    int suppressExt1 = od_db_dim_style_detail::intDefaultOf("$DIMSE1");
    int suppressExt2 = od_db_dim_style_detail::intDefaultOf("$DIMSE2");
    int zeroSuppression = od_db_dim_style_detail::intDefaultOf("$DIMZIN");
    int angularZeros = od_db_dim_style_detail::intDefaultOf("$DIMAZIN");
    // colours as above
    int lineColor = od_db_dim_style_detail::intDefaultOf("$DIMCLRD");
    int extColor = od_db_dim_style_detail::intDefaultOf("$DIMCLRE");
    int textColor = od_db_dim_style_detail::intDefaultOf("$DIMCLRT");
    int angularDecimals = -1;  // DIMADEC; -1 where no style sets it: the linear decimals apply
    int decimals = od_db_dim_style_detail::intDefaultOf("$DIMDEC");
    int decimalSeparator = od_db_dim_style_detail::intDefaultOf("$DIMDSEP");
    std::wstring post;       // DIMPOST
    OdDbObjectId textStyle;  // DIMTXSTY

    void set(int code, double real, const std::wstring& text);
    double scaled(double v) const { return v * (scale > 0 ? scale : 1.0); }
};

// The style's values with the entity's overrides (its "DSTYLE" application data) applied.
OdDbDimStyleValues odDbDimStyleValues(const OdDbEntity& entity, const OdDbObjectId& style);
