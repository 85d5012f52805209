/*
 * Turns distances, angles and colours into text and back, and moves points between world and user
 * coordinates. The formatting methods read the unit and precision settings held by the object,
 * while the parsing methods take their meaning from the text alone. Feet, fractions, minutes and
 * seconds share one approach: the value is rounded once to a whole count of its smallest step,
 * then split by integer division, so a carry reaches the larger unit. Parsers trim the text first
 * and report a text they cannot read by throwing OdError, so a returned value is a parsed one.
 */
#include "platform/drawingsdk/db/db_units_formatter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <numbers>
#include <string>

#include "platform/drawingsdk/rx/rx_class.h"

ODRX_CONS_DEFINE_MEMBERS(OdUnitsFormatter, OdRxObject, OdUnitsFormatter, L"", L"")

namespace {

// Strips spaces and tabs only. Blank text has to leave early, because substr throws when its start
// is npos.
std::wstring trimmed(const OdString& text) {
    std::wstring s = text.c_str();
    size_t first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

std::wstring lowered(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// Throws with the text as the user typed it, untrimmed. Being noreturn, it lets callers go on to
// use the parsed value without another branch.
[[noreturn]] void notA(const wchar_t* what, const OdString& text) {
    throw OdError(eInvalidInput, OdString(L"\"") + text + OdString(L"\" is not ") + OdString(what));
}

// The whole text as one decimal number, or false.
bool parseNumber(const std::wstring& s, double& value) {
    // wcstod on an empty string stops at its start, which is also its end, so without this test
    // empty text would pass as 0.
    if (s.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(s.c_str(), &end);
    // Requiring the end of the string rejects "12x". The finite test rejects "nan", "inf" and
    // overflowing input such as "1e999", which wcstod itself accepts.
    return end == s.c_str() + s.size() && std::isfinite(value);
}

OdString fixed(double value, int places) {
    wchar_t buffer[64];
    // A negative precision counts as omitted for printf and would give six decimals, hence the
    // floor at 0.
    std::swprintf(buffer, 64, L"%.*f", places < 0 ? 0 : places, value);
    return buffer;
}

// Whole multiples of 1/2^precision: "3 1/2", "3" or "1/2".
std::wstring fractionText(double value, int precision) {
    long long denominator = 1LL << std::clamp(precision, 0, 8);
    // Rounding comes before the split so that a carry reaches the whole part: 2.99 in eighths is
    // 23.92, counted as 24, and gives "3". 2.625 gives 21 eighths, so whole 2, numerator 5 and "2
    // 5/8".
    const long long units = std::llround(value * double(denominator));
    const long long whole = units / denominator;
    long long numerator = units % denominator;
    // A zero numerator must not reach the halving loop, which would never end. Any other stops at
    // an odd number: 8/16 becomes 1/2.
    if (numerator == 0) return std::to_wstring(whole);
    while (numerator % 2 == 0) numerator /= 2, denominator /= 2;
    const std::wstring part = std::to_wstring(numerator) + L"/" + std::to_wstring(denominator);
    return whole ? std::to_wstring(whole) + L" " + part : part;
}

// Feet and inches, the inches in steps of 1/steps: 1'-3 1/2" or 1'-3.5000".
std::wstring feetAndInches(double inches, long long steps, const std::function<std::wstring(double)>& inchText) {
    // Rounds the whole length, not just the inches. 11.999 in hundredths becomes 1200 steps,
    // exactly one foot, so the result is 1'-0.00" and not 0'-12.00". The callback then receives an
    // amount already on a step.
    const long long units = std::llround(inches * double(steps));
    const long long perFoot = 12 * steps;
    return std::to_wstring(units / perFoot) + L"'-" + inchText(double(units % perFoot) / double(steps)) + L"\"";
}

// Degrees with minutes and seconds as the precision asks: 45d, 45d30', 45d30'15", 45d30'15.5".
std::wstring degreesMinutesSeconds(double degrees, int precision) {
    if (precision <= 0) return std::to_wstring(std::llround(degrees)) + L"d";
    if (precision <= 2) {
        const long long minutes = std::llround(degrees * 60);
        return std::to_wstring(minutes / 60) + L"d" + std::to_wstring(minutes % 60) + L"'";
    }
    // Precisions 3 and 4 both show whole seconds; 5 shows one decimal.
    const int decimals = std::max(0, precision - 4);
    const double scale = std::pow(10.0, decimals);
    // Counts seconds in units of their last decimal. With precision 5, 45.5043056 degrees gives
    // 1638155 tenths; at 36000 per degree and 600 per minute that splits into 45, 30 and 155
    // tenths, written 45d30'15.5".
    const long long units = std::llround(degrees * 3600 * scale);
    const long long perMinute = std::llround(60 * scale);
    const long long perDegree = 60 * perMinute;
    return std::to_wstring(units / perDegree) + L"d" + std::to_wstring(units % perDegree / perMinute) + L"'" +
           fixed(double(units % perMinute) / scale, decimals).c_str() + L"\"";
}

// A bearing from north or south towards east or west: N 45d E; the four directions alone.
std::wstring surveyorsBearing(double degrees, int precision) {
    // fmod keeps the sign of its input, so negative angles need a full turn added: -60 becomes
    // 300.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0) degrees += 360.0;
    // The entry at 360 catches angles just short of a full turn, which are as much east as 0 is.
    // The tolerance absorbs the rounding left by the conversion from radians.
    const std::pair<double, const wchar_t*> cardinal[] = {{0, L"E"}, {90, L"N"}, {180, L"W"}, {270, L"S"}, {360, L"E"}};
    for (const auto& [at, name] : cardinal)
        if (std::abs(degrees - at) < 1e-9) return name;
    const bool north = degrees < 180;
    const bool east = degrees < 90 || degrees > 270;
    // Angles run from east through north, so the bearing is the distance to 90 or 270. 135 lies 45
    // from north on the west side, N 45d W; 200 lies 70 from south, S 70d W.
    const double bearing = north ? std::abs(90 - degrees) : std::abs(270 - degrees);
    return std::wstring(north ? L"N " : L"S ") + degreesMinutesSeconds(bearing, precision) + (east ? L" E" : L" W");
}

// Values beyond what whole steps can count are written as plain decimals.
constexpr double kLargestCounted = 1e15;

// The order carries meaning: position plus one is the colour index. The names stay in lower case
// because unformatCmColor compares them with lowered text.
const wchar_t* const kColorNames[] = {L"red", L"yellow", L"green", L"cyan", L"blue", L"magenta", L"white"};

}  // namespace

OdString OdUnitsFormatter::formatLinear(double value) const {
    if (linearUnits_ == kScientific) {
        wchar_t buffer[64];
        std::swprintf(buffer, 64, L"%.*E", std::max(linearPrecision_, 0), value);
        return buffer;
    }
    const bool counted = linearUnits_ == kEngineering || linearUnits_ == kArchitectural || linearUnits_ == kFractional;
    // Infinity and NaN need their own test: llround cannot count them, and a NaN makes the size
    // comparison false. Unit values outside the enum also end here, as decimals.
    if (!counted || !std::isfinite(value) || std::abs(value) * 256 * 12 > kLargestCounted)
        return fixed(value, linearPrecision_);
    // The sign is taken off first because division and remainder on a negative count would put a
    // minus on both parts. -24 inches becomes "-" and 2'-0".
    const std::wstring sign = value < 0 ? L"-" : L"";
    const double magnitude = std::abs(value);
    const int places = std::clamp(linearPrecision_, 0, 8);
    if (linearUnits_ == kFractional) return OdString(sign + fractionText(magnitude, places));
    if (linearUnits_ == kArchitectural)
        return OdString(sign + feetAndInches(magnitude, 1LL << places,
                                             [&](double inches) { return fractionText(inches, places); }));
    // With 4 places, 15.5 inches is 155000 steps at 120000 per foot, leaving 35000, or 3.5000
    // inches.
    return OdString(sign + feetAndInches(magnitude, std::llround(std::pow(10.0, places)),
                                         [&](double inches) { return std::wstring(fixed(inches, places).c_str()); }));
}

double OdUnitsFormatter::unformatLinear(const OdString& text) const {
    double value = 0;
    if (!parseNumber(trimmed(text), value)) notA(L"a distance", text);
    return value;
}

OdString OdUnitsFormatter::formatAngle(double radians) const {
    const double degrees = radians * 180.0 / std::numbers::pi;
    // This test comes before the unit is looked at, so very large angles are written as degrees
    // without a suffix, which unformatAngle also reads as degrees.
    if (!std::isfinite(degrees) || std::abs(degrees) * 3600 * 1e4 > kLargestCounted)
        return fixed(degrees, angularPrecision_);
    switch (angularUnits_) {
        case kDegreesMinutesSeconds:
            return OdString((degrees < 0 ? L"-" : L"") + degreesMinutesSeconds(std::abs(degrees), angularPrecision_));
        case kGrads: return fixed(radians * 200.0 / std::numbers::pi, angularPrecision_) + OdString(L"g");
        case kRadians: return fixed(radians, angularPrecision_) + OdString(L"r");
        case kSurveyors: return OdString(surveyorsBearing(degrees, angularPrecision_));
        default: return fixed(degrees, angularPrecision_);
    }
}

double OdUnitsFormatter::unformatAngle(const OdString& text) const {
    std::wstring s = lowered(trimmed(text));
    double scale = std::numbers::pi / 180.0;
    // The suffix picks the scale and must be removed, since parseNumber accepts nothing after the
    // number. No suffix, or "d", means degrees; a lone "r" leaves an empty string and is refused.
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
    // Indices 1 to 7 are written by name, others as digits; unformatCmColor reads both.
    int index = color.colorIndex();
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
            // The first two parts must be followed by a comma and the third must not, so "1,2"
            // fails at its second part and "1,2,3,4" at its third.
            if ((part < 2) != (comma != std::wstring::npos)) notA(L"a colour", text);
            try {
                // For the last part comma is npos, and substr then simply runs to the end. toInt
                // trims, so "10, 20,30" is accepted.
                rgb[part] = OdUnitsFormatterTool::toInt(s.substr(start, comma - start), 0, 255);
            } catch (const OdError&) {
                // Replaces toInt's error, which quotes only one part, with one quoting the whole
                // text.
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
    // Only the x axis keeps its direction. yAxis settles the plane and side, and y is rebuilt from
    // z and x so that the three are perpendicular. The given axes must be nonzero and not
    // parallel, or their cross product has no direction.
    OdGeVector3d x = xAxis.normal();
    OdGeVector3d z = x.crossProduct(yAxis).normal();
    OdGeVector3d y = z.crossProduct(x);
    ucsToWorld_ = OdGeMatrix3d::alignCoordSys(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis,
                                              OdGeVector3d::kZAxis, origin, x, y, z);
    // Both matrices must change together, or the two conversions would no longer undo each other.
    worldToUcs_ = ucsToWorld_.inverse();
}

OdGePoint3d OdUnitsFormatter::toUserUcs(const OdGePoint3d& world) const { return worldToUcs_ * world; }

OdGePoint3d OdUnitsFormatter::fromUserUcs(const OdGePoint3d& user) const { return ucsToWorld_ * user; }

int OdUnitsFormatterTool::toInt(const OdString& text, int min, int max) {
    std::wstring s = trimmed(text);
    size_t digits = (!s.empty() && (s[0] == L'-' || s[0] == L'+')) ? 1 : 0;
    // Catches empty text and a sign alone.
    if (digits == s.size()) notA(L"a whole number", text);
    for (size_t i = digits; i < s.size(); ++i)
        if (!std::iswdigit(s[i])) notA(L"a whole number", text);
    // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    // Reading into a wider type than int lets the range check see values beyond int.
    long long value = std::wcstoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || value < min || value > max)
        throw OdError(eInvalidInput, OdString(L"\"") + text + OdString(L"\" lies outside ") +
                                         OdString(std::to_wstring(min)) + OdString(L"..") +
                                         OdString(std::to_wstring(max)));
    return static_cast<int>(value);
}
