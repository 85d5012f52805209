/*
 * Works out the dimension style values that apply to one entity. odDbDimStyleValues starts from
 * the defaults, puts the style record's groups over them, and then applies the entity's own
 * overrides from its application data, so the last source wins. Both sources pass their values
 * through set, which picks the member by group code and drops unusable numbers; the text style is
 * a handle and is resolved outside it. If the style cannot be opened, the defaults stand until an
 * override changes them.
 */
#include "platform/drawingsdk/db/db_dim_style_values.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/res_buf.h"

namespace {
// Evaluated at compile time, which lets the variable names serve as case labels and makes two
// names with the same code a compile error.
consteval int codeOf(std::string_view name) { return odDbHeaderVariable(name).dimStyleCode; }
}  // namespace

void OdDbDimStyleValues::set(int code, double real, const std::wstring& text) {
    auto finite = [&](double& v) {
        if (std::isfinite(real)) v = real;
    };
    auto integer = [&](int& v) {
        // The limit keeps the conversion within the range of int, and a value beyond it leaves the
        // member as it was. Fractions are cut off, so 2.9 becomes 2.
        if (std::isfinite(real) && std::abs(real) < 1e9) v = int(real);
    };
    // an index, or a true colour in its raw 32-bit form
    auto color = [&](int& v) {
        if (!std::isfinite(real) || real < INT32_MIN || real > UINT32_MAX) return;
        // Signed and unsigned spellings of the same 32 bits must give one value: 4278190080 and
        // -16777216 both become -16777216. The step through int64 is needed because converting a
        // negative double straight to an unsigned type is undefined.
        const int value = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(real)));
        // Indexes run from 0 to 256; any other number must pass as a true colour, or the old
        // colour stays.
        if ((value >= 0 && value <= 256) || odDbDimColorIsTrueColor(value)) v = value;
    };
    switch (code) {
        case codeOf("$DIMPOST"): post = text; break;
        case codeOf("$DIMSCALE"): finite(scale); break;
        case codeOf("$DIMASZ"): finite(arrowSize); break;
        case codeOf("$DIMEXO"): finite(extOffset); break;
        case codeOf("$DIMEXE"): finite(extExtension); break;
        case codeOf("$DIMRND"): finite(rounding); break;
        case codeOf("$DIMTIH"): integer(textInsideHorizontal); break;
        case codeOf("$DIMSE1"): integer(suppressExt1); break;
        case codeOf("$DIMSE2"): integer(suppressExt2); break;
        case codeOf("$DIMZIN"): integer(zeroSuppression); break;
        case codeOf("$DIMAZIN"): integer(angularZeros); break;
        case codeOf("$DIMTXT"): finite(textHeight); break;
        case codeOf("$DIMTSZ"): finite(tickSize); break;
        case codeOf("$DIMLFAC"): finite(lengthFactor); break;
        case codeOf("$DIMGAP"): finite(gap); break;
        case codeOf("$DIMCLRD"): color(lineColor); break;
        case codeOf("$DIMCLRE"): color(extColor); break;
        case codeOf("$DIMCLRT"): color(textColor); break;
        case codeOf("$DIMADEC"): integer(angularDecimals); break;
        case codeOf("$DIMDEC"): integer(decimals); break;
        case codeOf("$DIMDSEP"): integer(decimalSeparator); break;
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
            if (g.code == codeOf("$DIMTXSTY") && db) {
                // The handle is hexadecimal text in the record, and set has no case for the text
                // style, so the loop moves on from here.
                s.textStyle = db->getOdDbObjectId(OdDbHandle(std::strtoull(t.c_str(), nullptr, 16)));
                continue;
            }
            s.set(g.code, value, g.code == codeOf("$DIMPOST") ? OdString::fromUtf8(t).str() : std::wstring());
        }
    }
    // the entity's own overrides: pairs of a group code (1070) and a value inside the
    // "DSTYLE" list of the application data
    if (OdResBufPtr rb = entity.xData(L"ACAD")) {
        bool inList = false, afterName = false;
        // The walk starts at the second item, as the chain begins with the application's name.
        for (OdResBufPtr p = rb->next(); p; p = p->next()) {
            if (p->restype() == 1000 && p->getString() == L"DSTYLE") {
                afterName = true;
                continue;
            }
            if (p->restype() == 1002) {
                // A brace opens the list only after DSTYLE has been seen, so lists of other data
                // before it are passed over. The closing brace ends the walk.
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
            // Steps over the value, which may itself be of type 1070. In the pair 271, 2 the 2
            // would otherwise be taken for the next group code.
            p = value;
            if (value->restype() == 1005 && code == codeOf("$DIMTXSTY") && db)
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
