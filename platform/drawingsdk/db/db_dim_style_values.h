#pragma once
// The dimension style variables that drawing annotations needs, read from a dimension style
// record and the entity's own overrides.

#include <string>

#include "platform/drawingsdk/db/db_object_id.h"

class OdDbEntity;

// Values by their group codes, defaulting to those of a drawing that names no style.
struct OdDbDimStyleValues {
    double scale = 1.0;                              // DIMSCALE 40
    double arrowSize = 0.18;                         // DIMASZ 41
    double extOffset = 0.0625;                       // DIMEXO 42
    double extExtension = 0.18;                      // DIMEXE 44
    double rounding = 0.0;                           // DIMRND 45
    double textHeight = 0.18;                        // DIMTXT 140
    double tickSize = 0.0;                           // DIMTSZ 142
    double lengthFactor = 1.0;                       // DIMLFAC 144
    double gap = 0.09;                               // DIMGAP 147
    int textInsideHorizontal = 1;                    // DIMTIH 73
    int suppressExt1 = 0, suppressExt2 = 0;          // DIMSE1 75, DIMSE2 76
    int zeroSuppression = 0;                         // DIMZIN 78
    int angularZeros = 0;                            // DIMAZIN 79
    int lineColor = 0, extColor = 0, textColor = 0;  // DIMCLRD 176, DIMCLRE 177, DIMCLRT 178
    int angularDecimals = -1;                        // DIMADEC 179
    int decimals = 4;                                // DIMDEC 271
    int decimalSeparator = '.';                      // DIMDSEP 278
    std::wstring post;                               // DIMPOST 3
    OdDbObjectId textStyle;                          // DIMTXSTY 340

    void set(int code, double real, const std::wstring& text);
    double scaled(double v) const { return v * (scale > 0 ? scale : 1.0); }
};

// The style's values with the entity's overrides (its "DSTYLE" application data) applied.
OdDbDimStyleValues odDbDimStyleValues(const OdDbEntity& entity, const OdDbObjectId& style);
