#include "platform/drawingsdk/db/dxf_filer.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/drawingsdk/db/dxf_caret_notation.h"

namespace {

constexpr OdDxfType codeTypeByRange(int code) {
    if (code < 0) return OdDxfType::kString;
    if (code <= 4 || (code >= 6 && code <= 9)) return OdDxfType::kString;
    if (code == 5) return OdDxfType::kHandle;
    if (code >= 10 && code <= 59) return OdDxfType::kDouble;
    if (code >= 60 && code <= 79) return OdDxfType::kInt16;
    if (code >= 90 && code <= 99) return OdDxfType::kInt32;
    if (code == 105) return OdDxfType::kHandle;
    if (code >= 110 && code <= 149) return OdDxfType::kDouble;
    if (code >= 160 && code <= 169) return OdDxfType::kInt64;
    if (code >= 170 && code <= 179) return OdDxfType::kInt16;
    if (code >= 210 && code <= 239) return OdDxfType::kDouble;
    if (code >= 270 && code <= 289) return OdDxfType::kInt16;
    if (code >= 290 && code <= 299) return OdDxfType::kBool;
    if (code >= 310 && code <= 319) return OdDxfType::kBinary;
    if (code >= 320 && code <= 369) return OdDxfType::kHandle;
    if (code >= 370 && code <= 389) return OdDxfType::kInt16;
    if (code >= 390 && code <= 399) return OdDxfType::kHandle;
    if (code >= 400 && code <= 409) return OdDxfType::kInt16;
    if (code >= 420 && code <= 429) return OdDxfType::kInt32;
    if (code >= 440 && code <= 459) return OdDxfType::kInt32;
    if (code >= 460 && code <= 469) return OdDxfType::kDouble;
    if (code == 480 || code == 481) return OdDxfType::kHandle;
    if (code == 1004) return OdDxfType::kBinary;
    if (code == 1005) return OdDxfType::kHandle;
    if (code >= 1010 && code <= 1059) return OdDxfType::kDouble;
    if (code >= 1060 && code <= 1070) return OdDxfType::kInt16;
    if (code == 1071) return OdDxfType::kInt32;
    return OdDxfType::kString;
}

}  // namespace

// Every group is typed by its code: a table rather than the chain of ranges each time.
constexpr std::array<OdDxfType, kOdDxfLastCode - kOdDxfFirstCode + 1> kOdDxfCodeTypes = [] {
    std::array<OdDxfType, kOdDxfLastCode - kOdDxfFirstCode + 1> types{};
    for (int code = kOdDxfFirstCode; code <= kOdDxfLastCode; ++code)
        types[static_cast<size_t>(code - kOdDxfFirstCode)] = codeTypeByRange(code);
    return types;
}();

bool odDbReadRepeatedPoint(std::vector<OdGePoint3d>& points, int baseCode, const OdDbDxfGroup& g) {
    if (g.code == baseCode) {
        points.emplace_back(g.real, 0, 0);
        return true;
    }
    if (points.empty()) return false;
    if (g.code == baseCode + 10)
        points.back().y = g.real;
    else
        points.back().z = g.real;
    return true;
}

OdDbKeptGroup OdDbKeptGroup::from(const OdDbDxfGroup& g, uint8_t slot) {
    OdDbKeptGroup k;
    k.code = static_cast<int16_t>(g.code);
    k.slot = slot;
    k.type = g.type;
    k.real = g.real;
    k.integer = g.integer;
    if (g.type == OdDxfType::kString || g.type == OdDxfType::kHandle || g.type == OdDxfType::kBinary)
        k.text.assign(g.text);
    return k;
}

void OdDbDxfFiler::wrAngle(int code, double radians) {
    double deg = radians * 180.0 / OdaPI;
    // Keep whole degrees whole after the round trip through radians.
    double r = std::round(deg);
    if (std::fabs(deg - r) < 1e-9) deg = r;
    wrDouble(code, deg);
}

void OdDbDxfFiler::wrKept(const OdDbKeptGroup& g) {
    switch (g.type) {
        case OdDxfType::kString:
        case OdDxfType::kHandle: wrString(g.code, std::string_view(g.text)); break;
        case OdDxfType::kBinary: wrBinaryHex(g.code, g.text); break;
        case OdDxfType::kDouble: wrDouble(g.code, g.real); break;
        case OdDxfType::kInt16: wrInt16(g.code, static_cast<int16_t>(g.integer)); break;
        case OdDxfType::kInt32: wrInt32(g.code, static_cast<int32_t>(g.integer)); break;
        case OdDxfType::kInt64: wrInt64(g.code, g.integer); break;
        case OdDxfType::kBool: wrBool(g.code, g.integer != 0); break;
    }
}

void OdDbDxfFiler::wrOneLineText(int code, std::string_view utf8) {
    wrString(code, std::string_view(odDbCaretEncoded(std::string(utf8))));
}
