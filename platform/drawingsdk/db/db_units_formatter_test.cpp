/*
 * Checks the formatter through its public methods: parsing and formatting of distances, angles and
 * colours, whole numbers in a range, and points in a user coordinate system. Most tests run a
 * table of cases in a loop and stream the input into the failure message, so a failing row can be
 * identified. Each test creates its own formatter, so settings do not leak from one test to
 * another.
 */
#include "platform/drawingsdk/db/db_units_formatter.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Turns a thrown OdError into its code so that rejections can be compared with EXPECT_EQ. A call
// that succeeds yields eOk, which fails the comparison; exceptions of other types pass through to
// the test framework.
OdResult failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const OdError& error) {
        return error.code();
    }
    return eOk;
}

TEST(UnitsFormatter, ParsesAndFormatsDistancesAndAngles) {
    OdUnitsFormatterPtr f = OdUnitsFormatter::createObject();
    EXPECT_DOUBLE_EQ(f->unformatLinear(L" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(f->unformatLinear(L"-3e2"), -300);
    // Relies on the defaults of a new formatter, decimal units with four places.
    EXPECT_EQ(f->formatLinear(2.0 / 3.0), OdString(L"0.6667"));
    f->setLinearPrecision(1);
    // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the expected text is the tie
    // rounded to the even digit.
    EXPECT_EQ(f->formatLinear(2.25), OdString(L"2.2"));

    const double pi = std::numbers::pi;
    struct Angle {
        const wchar_t* text;
        double radians;
    } angles[] = {{L"90", pi / 2}, {L"180d", pi}, {L"1.5r", 1.5}, {L"200g", pi}, {L"-45", -pi / 4}};
    for (const Angle& a : angles) EXPECT_NEAR(f->unformatAngle(a.text), a.radians, 1e-12) << OdString(a.text).c_str();
    EXPECT_EQ(f->formatAngle(pi / 2), OdString(L"90"));

    // The entries fail for different reasons: "12x" and "1,5" leave characters unread, while "nan"
    // and "inf" are numbers to wcstod and fall only to the finite test.
    for (const wchar_t* bad : {L"", L"abc", L"12x", L"1,5", L"nan", L"inf"}) {
        EXPECT_EQ(failureOf([&] { f->unformatLinear(bad); }), eInvalidInput) << bad;
        EXPECT_EQ(failureOf([&] { f->unformatAngle(bad); }), eInvalidInput) << bad;
    }
}

TEST(UnitsFormatter, WritesValuesInTheUnitsAndPrecisionsOfItsDrawing) {
    using F = OdUnitsFormatter;
    enum Kind { kLength, kAngleInDegrees };
    // Several rows pin down rounding. 11.999 inches must carry into a full foot, 3.3 inches is
    // 13.2 quarters and so becomes 3 1/4, and 59.9999999 degrees must carry through seconds and
    // minutes to 60d0'0".
    struct Case {
        Kind kind;
        int units, precision;
        double value;
        const wchar_t* text;
    } cases[] = {
        {kLength, F::kScientific, 4, 15.5, L"1.5500E+01"},
        {kLength, F::kDecimal, 2, 15.5, L"15.50"},
        {kLength, F::kEngineering, 4, 15.5, L"1'-3.5000\""},
        {kLength, F::kEngineering, 2, 11.999, L"1'-0.00\""},
        {kLength, F::kArchitectural, 4, 15.5, L"1'-3 1/2\""},
        {kLength, F::kArchitectural, 2, 3.3, L"0'-3 1/4\""},
        {kLength, F::kArchitectural, 4, -24, L"-2'-0\""},
        {kLength, F::kFractional, 3, 2.625, L"2 5/8"},
        {kLength, F::kFractional, 1, -0.5, L"-1/2"},
        {kLength, F::kFractional, 0, 2.4, L"2"},
        {kAngleInDegrees, F::kDegrees, 2, 45, L"45.00"},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 0, 45.5041667, L"46d"},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 2, 45.5041667, L"45d30'"},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 4, 45.5041667, L"45d30'15\""},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 5, 45.5043056, L"45d30'15.5\""},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 4, 59.9999999, L"60d0'0\""},
        {kAngleInDegrees, F::kDegreesMinutesSeconds, 2, -30.25, L"-30d15'"},
        {kAngleInDegrees, F::kGrads, 1, 90, L"100.0g"},
        {kAngleInDegrees, F::kRadians, 3, 90, L"1.571r"},
        {kAngleInDegrees, F::kSurveyors, 2, 30, L"N 60d0' E"},
        {kAngleInDegrees, F::kSurveyors, 2, 135, L"N 45d0' W"},
        {kAngleInDegrees, F::kSurveyors, 2, 200, L"S 70d0' W"},
        {kAngleInDegrees, F::kSurveyors, 2, -60, L"S 30d0' E"},
        {kAngleInDegrees, F::kSurveyors, 2, 90, L"N"},
    };
    // One formatter serves all rows and keeps its settings between them, so each row sets both
    // units and precision before formatting.
    OdUnitsFormatterPtr f = OdUnitsFormatter::createObject();
    for (const Case& c : cases) {
        if (c.kind == kLength) {
            f->setLinearUnits(c.units);
            f->setLinearPrecision(c.precision);
        } else {
            f->setAngularUnits(c.units);
            f->setAngularPrecision(c.precision);
        }
        // Angle rows are given in degrees for readability and converted here, since formatAngle
        // takes radians.
        const OdString text =
            c.kind == kLength ? f->formatLinear(c.value) : f->formatAngle(c.value * std::numbers::pi / 180);
        EXPECT_EQ(text, OdString(c.text)) << c.units << " " << c.precision << " " << c.value;
    }
}

TEST(UnitsFormatter, ColoursRoundTripThroughTheirTexts) {
    OdUnitsFormatterPtr f = OdUnitsFormatter::createObject();
    struct Case {
        // The typed and formatted texts differ where input is looser than output: letter case, an
        // index for a named colour, or blanks after a comma.
        const wchar_t* typed;
        const wchar_t* formatted;
    } cases[] = {
        {L"bylayer", L"BYLAYER"}, {L"ByBlock", L"BYBLOCK"},    {L"1", L"red"}, {L"Blue", L"blue"}, {L"42", L"42"},
        {L"255", L"255"},         {L"10, 20,30", L"10,20,30"},
    };
    for (const Case& c : cases) {
        OdCmColor color = f->unformatCmColor(c.typed);
        EXPECT_EQ(f->formatCmColor(color), OdString(c.formatted)) << c.typed;
        // The formatted text must also read back as an equal colour, whichever form it took.
        EXPECT_EQ(f->unformatCmColor(f->formatCmColor(color)), color) << c.typed;
    }
    // 10, 20 and 30 are 0A, 14 and 1E in hexadecimal, which fixes red as the highest of the three
    // bytes.
    EXPECT_EQ(f->unformatCmColor(L"10,20,30").rgb(), 0x0A141Eu);
    // Covers both ends just outside the index range, an unknown name, too few and too many parts,
    // and a part above 255.
    for (const wchar_t* bad : {L"0", L"256", L"purple", L"1,2", L"1,2,3,4", L"1,2,300", L""})
        EXPECT_EQ(failureOf([&] { f->unformatCmColor(bad); }), eInvalidInput) << bad;
}

TEST(UnitsFormatter, WholeNumbersMustLieInTheirRange) {
    EXPECT_EQ(OdUnitsFormatterTool::toInt(L" 12 ", 0, 100), 12);
    // The lowest int must pass, which checks that the limits themselves are included.
    EXPECT_EQ(OdUnitsFormatterTool::toInt(L"-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
    // "-" has a sign but no digits, "101" is just past the limit, and the twenty-digit number
    // overflows even long long.
    for (const wchar_t* bad : {L"abc", L"1.5", L"", L"-", L"101", L"99999999999999999999"})
        EXPECT_EQ(failureOf([&] { OdUnitsFormatterTool::toInt(bad, 0, 100); }), eInvalidInput) << bad;
}

TEST(UnitsFormatter, ConvertsPointsBetweenWorldAndUserCoordinates) {
    OdUnitsFormatterPtr f = OdUnitsFormatter::createObject();
    // Before setUcs both matrices are the identity, so points come back unchanged.
    EXPECT_EQ(f->toUserUcs(OdGePoint3d(1, 2, 3)), OdGePoint3d(1, 2, 3));
    // A UCS moved to (10, 0, 0) and turned a quarter round the Z axis.
    f->setUcs(OdGePoint3d(10, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0));
    // Relative to the origin the point is (0, 5, 1). Along the x axis (0, 1, 0) that measures 5,
    // along the y axis (-1, 0, 0) it measures 0, and the height stays 1.
    OdGePoint3d user = f->toUserUcs(OdGePoint3d(10, 5, 1));
    EXPECT_TRUE(user.isEqualTo(OdGePoint3d(5, 0, 1))) << user.x << " " << user.y << " " << user.z;
    EXPECT_TRUE(f->fromUserUcs(user).isEqualTo(OdGePoint3d(10, 5, 1)));
}

}  // namespace
