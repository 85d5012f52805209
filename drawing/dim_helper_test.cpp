/*
 * Checks the texts of the shared measuring helper against worked values for scale, precision,
 * closed outlines and areas. The helper is one instance for the whole process, so the fixture puts
 * back the starting scale and precision after each test; without that, a test would depend on
 * those run before it.
 */
#include "drawing/dim_helper.h"
#include "platform/drawingsdk/db/db_curve.h"
#include "platform/drawingsdk/db/db_polyline.h"

#include <gtest/gtest.h>

namespace {

class DimHelperTest : public ::testing::Test {
protected:
    void TearDown() override {
        CDimHelper::Instance().SetScale(1, 1);
        CDimHelper::Instance().SetPrecision(2);
    }
    CDimHelper& dim = CDimHelper::Instance();
};

TEST_F(DimHelperTest, StartsWithUnitScaleAndTwoDecimals) {
    EXPECT_EQ(dim.GetNumerator(), 1);
    EXPECT_EQ(dim.GetDenominator(), 1);
    EXPECT_EQ(dim.GetPrecision(), 2);
}

TEST_F(DimHelperTest, LengthTextsForScalesAndPrecisions) {
    struct Case {
        int numerator, denominator, decimals;
        double length;
        const wchar_t* text;
    } cases[] = {
        {1, 1, 2, 1234.5678, L"1234.57"},
        {1, 1, 0, 1234.5678, L"1235"},
        {1, 1, 4, 1234.5678, L"1234.5678"},
        {1, 1000, 2, 1, L"0.00"},
        {100, 1, 1, 2.5, L"250.0"},
        {1, 4, 3, 1, L"0.250"},
        {1, 1, -3, 2.4, L"2"},
    };
    for (const Case& c : cases) {
        dim.SetScale(c.numerator, c.denominator);
        dim.SetPrecision(c.decimals);
        // The two points differ only in z, so the third coordinate must count towards the length.
        EXPECT_EQ(dim.LengthText(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1 + c.length)), c.text)
            << c.numerator << "/" << c.denominator << " " << c.decimals;
    }
    // The division is done in doubles, so a denominator of 0 gives infinity and no trap. Only some
    // text is required, not its wording.
    dim.SetScale(1, 0);
    EXPECT_FALSE(dim.LengthText(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)).empty());
}

TEST_F(DimHelperTest, PerimeterClosesTheOutline) {
    dim.SetScale(100, 1);
    const std::vector<OdGePoint3d> box = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    // The sides 2 + 3 + 2 + 3 make 10, times 100.
    EXPECT_EQ(dim.PerimeterTextOfPoints(box), L"1000.00");
    dim.SetScale(1, 1);
    // The segment counts there and back, 5 + 5.
    EXPECT_EQ(dim.PerimeterTextOfPoints({{0, 0, 0}, {3, 4, 0}}), L"10.00");
    EXPECT_EQ(dim.PerimeterTextOfPoints({{5, 5, 0}}), L"0.00");
    EXPECT_EQ(dim.PerimeterTextOfPoints({}), L"0.00");
    EXPECT_EQ(dim.PerimeterText({}), L"0.00");
}

TEST_F(DimHelperTest, AreaIsScaledTwice) {
    OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
    outline->addVertexAt(0, OdGePoint2d(0, 0));
    outline->addVertexAt(1, OdGePoint2d(2, 0));
    outline->addVertexAt(2, OdGePoint2d(2, 3));
    outline->addVertexAt(3, OdGePoint2d(0, 3));
    outline->setClosed(true);
    dim.SetScale(100, 1);
    // The area of 6 is multiplied by 100 twice.
    EXPECT_EQ(dim.AreaText(OdSmartPtr<OdDbCurve>(outline)), L"60000.00");
    dim.SetScale(1, 10);
    // 6 / 10 / 10 is 0.06; scaled once it would read 0.60.
    EXPECT_EQ(dim.AreaText(OdSmartPtr<OdDbCurve>(outline)), L"0.06");
    EXPECT_EQ(dim.AreaText(OdSmartPtr<OdDbCurve>()), L"0.00");
}

}  // namespace
