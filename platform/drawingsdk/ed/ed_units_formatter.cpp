/*
 * Turns distances, angles and colours into text and typed text back into values, and maps points
 * between world and user coordinates. Each reader trims the text first, then yields a value or
 * throws eInvalidInput quoting the text as typed. Angles are radians in memory and degrees in
 * text. setUcs sets both matrices together, so the two point conversions stay inverses.
 */
#include "platform/drawingsdk/ed/ed_units_formatter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <numbers>
#include <string>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_CONS_DEFINE_MEMBERS(OdUnitsFormatter, OdRxObject, OdUnitsFormatter, L"", L"")

namespace {

std::wstring trimmed(const OdString& text) {
    std::wstring s = text.c_str();
    size_t first = s.find_first_not_of(L" \t");
    // Blank text must leave here, since substr throws when its start is npos.
    if (first == std::wstring::npos) return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

std::wstring lowered(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

[[noreturn]] void notA(const wchar_t* what, const OdString& text) {
    throw OdError(eInvalidInput, OdString(L"\"") + text + OdString(L"\" is not ") + OdString(what));
}

// The whole text as one decimal number, or false.
bool parseNumber(const std::wstring& s, double& value) {
    // Without this test empty text would pass as 0, since wcstod then stops at the start, which is
    // also the end.
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(s.c_str(), &end);
    // Refuses trailing characters, as in "12x", and the infinities and NaN that wcstod can read.
    return end == s.c_str() + s.size() && std::isfinite(value);
}

OdString fixed(double value, int places) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.*f", places < 0 ? 0 : places, value);
    return buffer;
}

const wchar_t* const kColorNames[] = {L"red", L"yellow", L"green", L"cyan", L"blue", L"magenta", L"white"};

}  // namespace

OdString OdUnitsFormatter::formatLinear(double value) const { return fixed(value, linearPrecision_); }

double OdUnitsFormatter::unformatLinear(const OdString& text) const {
    double value = 0;
    if (!parseNumber(trimmed(text), value)) notA(L"a distance", text);
    return value;
}

OdString OdUnitsFormatter::formatAngle(double radians) const {
    return fixed(radians * 180.0 / std::numbers::pi, angularPrecision_);
}

double OdUnitsFormatter::unformatAngle(const OdString& text) const {
    std::wstring s = lowered(trimmed(text));
    double scale = std::numbers::pi / 180.0;
    // A last letter picks the unit: r radians, g gradians, d or none degrees. So "100g" gives 100
    // * pi / 200, the same quarter turn as "90". A lone "r" leaves nothing to parse and is
    // refused.
    if (!s.empty() && (s.back() == L'r' || s.back() == L'g' || s.back() == L'd')) {
        scale = s.back() == L'r' ? 1.0 : s.back() == L'g' ? std::numbers::pi / 200.0 : scale;
        s.pop_back();
    }
    double value = 0;
    if (!parseNumber(s, value)) notA(L"an angle", text);
    return value * scale;
}

OdString OdUnitsFormatter::formatCmColor(const OdCmColor& color) const {
    if (color.isByLayer()) return L"BYLAYER";
    if (color.isByBlock()) return L"BYBLOCK";
    if (color.isByColor())
        return OdString(std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) + L"," +
                        std::to_wstring(color.blue()));
    int index = color.colorIndex();
    // Index 1 gives "red" and 8 gives "8"; unformatCmColor reads both forms back.
    if (index >= 1 && index <= 7) return kColorNames[index - 1];
    return OdString(std::to_wstring(index));
}

OdCmColor OdUnitsFormatter::unformatCmColor(const OdString& text) const {
    std::wstring s = lowered(trimmed(text));
    OdCmColor color;
    if (s == L"bylayer") {
        color.setColorMethod(OdCmEntityColor::kByLayer);
        return color;
    }
    if (s == L"byblock") {
        color.setColorMethod(OdCmEntityColor::kByBlock);
        return color;
    }
    for (int i = 0; i < 7; ++i)
        if (s == kColorNames[i]) {
            color.setColorIndex(static_cast<int16_t>(i + 1));
            return color;
        }
    if (s.find(L',') != std::wstring::npos) {
        int rgb[3];
        size_t start = 0;
        for (int part = 0; part < 3; ++part) {
            size_t comma = s.find(L',', start);
            // A comma must follow parts 0 and 1 but not part 2, so "1,2" fails at part 1 and
            // "1,2,3,4" at part 2. For the last part comma is npos, and substr runs to the end.
            if ((part < 2) != (comma != std::wstring::npos)) notA(L"a colour", text);
            try {
                rgb[part] = OdUnitsFormatterTool::toInt(s.substr(start, comma - start), 0, 255);
            } catch (const OdError&) {
                // Thrown anew so that the message quotes the whole colour, not just the part toInt
                // refused.
                notA(L"a colour", text);
            }
            start = comma + 1;
        }
        color.setRGB(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2]));
        return color;
    }
    try {
        color.setColorIndex(static_cast<int16_t>(OdUnitsFormatterTool::toInt(s, 1, 255)));
    } catch (const OdError&) {
        notA(L"a colour", text);
    }
    return color;
}

void OdUnitsFormatter::setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis) {
    OdGeVector3d x = xAxis.normal();
    // The x axis keeps its direction and y is squared to it: (2,0,0) and (1,1,0) give z (0,0,1)
    // and y (0,1,0). The axes must not be parallel, or their cross product has no direction.
    OdGeVector3d z = x.crossProduct(yAxis).normal();
    OdGeVector3d y = z.crossProduct(x);
    ucsToWorld_ = OdGeMatrix3d::alignCoordSys(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis,
                                              OdGeVector3d::kZAxis, origin, x, y, z);
    worldToUcs_ = ucsToWorld_.inverse();
}

OdGePoint3d OdUnitsFormatter::toUserUcs(const OdGePoint3d& world) const { return worldToUcs_ * world; }

OdGePoint3d OdUnitsFormatter::fromUserUcs(const OdGePoint3d& user) const { return ucsToWorld_ * user; }

int OdUnitsFormatterTool::toInt(const OdString& text, int min, int max) {
    std::wstring s = trimmed(text);
    size_t digits = (!s.empty() && (s[0] == L'-' || s[0] == L'+')) ? 1 : 0;
    if (digits == s.size()) notA(L"a whole number", text);
    // wcstoll alone would stop at the first other character and take "3.5" as 3.
    for (size_t i = digits; i < s.size(); ++i)
        if (!std::iswdigit(s[i])) notA(L"a whole number", text);
    // Cleared first because wcstoll sets errno on overflow but leaves it alone on success.
    errno = 0;
    long long value = std::wcstoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || value < min || value > max)
        throw OdError(eInvalidInput, OdString(L"\"") + text + OdString(L"\" lies outside ") +
                                         OdString(std::to_wstring(min)) + OdString(L"..") +
                                         OdString(std::to_wstring(max)));
    return static_cast<int>(value);
}
