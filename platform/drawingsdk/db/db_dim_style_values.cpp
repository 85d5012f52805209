#include "platform/drawingsdk/db/db_dim_style_values.h"

#include <cmath>
#include <cstdlib>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/res_buf.h"

void OdDbDimStyleValues::set(int code, double real, const std::wstring& text) {
    auto finite = [&](double& v) {
        if (std::isfinite(real)) v = real;
    };
    auto integer = [&](int& v) {
        if (std::isfinite(real) && std::abs(real) < 1e9) v = int(real);
    };
    switch (code) {
        case 3: post = text; break;
        case 40: finite(scale); break;
        case 41: finite(arrowSize); break;
        case 42: finite(extOffset); break;
        case 44: finite(extExtension); break;
        case 45: finite(rounding); break;
        case 73: integer(textInsideHorizontal); break;
        case 75: integer(suppressExt1); break;
        case 76: integer(suppressExt2); break;
        case 78: integer(zeroSuppression); break;
        case 79: integer(angularZeros); break;
        case 140: finite(textHeight); break;
        case 142: finite(tickSize); break;
        case 144: finite(lengthFactor); break;
        case 147: finite(gap); break;
        case 176: integer(lineColor); break;
        case 177: integer(extColor); break;
        case 178: integer(textColor); break;
        case 179: integer(angularDecimals); break;
        case 271: integer(decimals); break;
        case 278: integer(decimalSeparator); break;
        default: break;
    }
}

OdDbDimStyleValues odDbDimStyleValues(const OdDbEntity& entity, const OdDbObjectId& style) {
    OdDbDimStyleValues s;
    OdDbDatabase* db = entity.database();
    if (OdSmartPtr<OdDbDimStyleTableRecord> record = OdDbDimStyleTableRecord::cast(style.openObject().get())) {
        for (const auto& g : record->keptGroups()) {
            const double value = g.type == OdDxfType::kDouble ? g.real : double(g.integer);
            const std::string& t = g.text;
            if (g.code == 340 && db) {
                s.textStyle = db->getOdDbObjectId(OdDbHandle(std::strtoull(t.c_str(), nullptr, 16)));
                continue;
            }
            s.set(g.code, value, g.code == 3 ? OdString::fromUtf8(t).str() : std::wstring());
        }
    }
    // the entity's own overrides: pairs of a group code (1070) and a value inside the
    // "DSTYLE" list of the application data
    if (OdResBufPtr rb = entity.xData(L"ACAD")) {
        bool inList = false, afterName = false;
        for (OdResBufPtr p = rb->next(); p; p = p->next()) {
            if (p->restype() == 1000 && p->getString() == L"DSTYLE") {
                afterName = true;
                continue;
            }
            if (p->restype() == 1002) {
                if (p->getString() == L"{" && afterName)
                    inList = true;
                else if (inList)
                    break;
                continue;
            }
            if (!inList || p->restype() != 1070) continue;
            const int code = p->getInt16();
            OdResBufPtr value = p->next();
            if (!value) break;
            p = value;
            if (value->restype() == 1005 && code == 340 && db)
                s.textStyle = db->getOdDbObjectId(value->getHandle());
            else if (value->restype() == 1000)
                s.set(code, 0.0, value->getString().str());
            else if (value->restype() == 1040)
                s.set(code, value->getDouble(), {});
            else if (value->restype() == 1070 || value->restype() == 1071)
                s.set(code, value->getInt32(), {});
        }
    }
    return s;
}
