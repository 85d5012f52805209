/*
 * Runs the length command on scripted clicks and checks the aligned dimension it writes: its text,
 * points, styles and plane. The measure helper supplies the two picked points and leaves the
 * placing step to the test, since placing with and without cursor moves takes different paths
 * through the command. Scale is shared state and is reset after each test.
 */
#include "commands/markup/dim_line_command.h"

#include <gtest/gtest.h>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/dim_helper.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

using U = ScriptedUserIO;

// Gives back a null pointer when nothing was written, so callers assert on the result before
// reading it.
OdSmartPtr<OdDbAlignedDimension> measure(MarkupDrawing& drawing, const OdGePoint3d& a, const OdGePoint3d& b,
                                         U::Step place) {
    OdStaticRxObject<CCmdDimLine> command;
    drawing.run(command, {U::Click(a), U::Click(b), place});
    EXPECT_EQ(drawing.entities().size(), 1u);
    return drawing.entities().empty() ? OdSmartPtr<OdDbAlignedDimension>()
                                      : OdDbAlignedDimension::cast(drawing.entities()[0].get());
}

class DimLineCommandTest : public ::testing::Test {
protected:
    // SetScale changes the shared instance, which outlives the test.
    void TearDown() override { CDimHelper::Instance().SetScale(1, 1); }
    MarkupDrawing drawing;
};

TEST_F(DimLineCommandTest, TheTextIsTheScaledDistanceWithTheSetDecimals) {
    struct Case {
        OdGePoint3d b;
        int numerator, denominator;
        const wchar_t* text;
    };
    // The points (0, 0) and (3, 4) are 5 apart: 5.00 at 1:1, and 5 / 100 = 0.05 at 1:100.
    // Coinciding points still give a dimension, reading 0.00.
    for (const Case& test :
         {Case{{3, 4, 0}, 1, 1, L"5.00"}, Case{{3, 4, 0}, 1, 100, L"0.05"}, Case{{0, 0, 0}, 1, 1, L"0.00"}}) {
        CDimHelper::Instance().SetScale(test.numerator, test.denominator);
        MarkupDrawing fresh;
        auto dimension = measure(fresh, {0, 0, 0}, test.b, U::Click({0, 5, 0}, {{1, 6, 0}}));
        ASSERT_TRUE(dimension);
        EXPECT_EQ(dimension->dimensionText(), OdString(test.text));
    }
}

TEST_F(DimLineCommandTest, WritesTheLastDimensionPlacedAtTheClickInTheMarkupStyles) {
    // The cursor last rests at (0, 7) but the click is at (0, 8), so the line point shows that the
    // click has the final say.
    auto dimension = measure(drawing, {0, 0, 0}, {3, 4, 0}, U::Click({0, 8, 0}, {{5, 5, 0}, {0, 7, 0}}));
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->xLine1Point(), OdGePoint3d(0, 0, 0));
    EXPECT_EQ(dimension->xLine2Point(), OdGePoint3d(3, 4, 0));
    EXPECT_EQ(dimension->dimLinePoint(), OdGePoint3d(0, 8, 0));
    EXPECT_EQ(dimension->dimensionStyle(), GetMarkupDimStyle(drawing.database));
    // The command also makes the markup styles the drawing's current ones, besides setting the
    // style on the dimension.
    EXPECT_EQ(drawing.database->getDIMSTYLE(), GetMarkupDimStyle(drawing.database));
    EXPECT_EQ(drawing.database->getTEXTSTYLE(), GetMarkupTextStyle(drawing.database));
    EXPECT_EQ(drawing.user->requests[1].options, 4);  // a rubber band from the first point
    EXPECT_TRUE(dimension->xData(L"ACAD"));
}

// With a user coordinate system standing on its side, the dimension lies in that system's plane.
TEST_F(DimLineCommandTest, TheDimensionTakesTheMarkupNormal) {
    OdDbViewportTableRecordPtr active =
        OdDbViewportTableRecord::cast(drawing.database->activeViewportId().openObject(OdDb::kForWrite).get());
    ASSERT_TRUE(active);
    // Codes 111, 121, 131 hold the system's X axis, here (0, 1, 0), and 112, 122, 132 its Y axis,
    // here (0, 0, 1). Their cross product is (1, 0, 0), the normal expected below.
    for (auto [code, value] : {std::pair{111, 0.0}, {121, 1.0}, {131, 0.0}, {112, 0.0}, {122, 0.0}, {132, 1.0}}) {
        OdDbKeptGroup group;
        group.code = static_cast<int16_t>(code);
        group.type = OdDxfType::kDouble;
        group.real = value;
        active->keptGroupsForWrite().push_back(group);
    }
    // Lets go of the record opened for writing before the command runs.
    active.release();
    auto dimension = measure(drawing, {0, 0, 0}, {3, 4, 0}, U::Click({0, 8, 0}, {{5, 5, 0}}));
    ASSERT_TRUE(dimension);
    EXPECT_TRUE(dimension->normal().isEqualTo(OdGeVector3d::kXAxis));
}

TEST_F(DimLineCommandTest, AClickBeforeAnyMoveStillWritesTheDimensionThere) {
    // Without a move the tracker has built no dimension, so the command has to build one from the
    // click itself, text included.
    auto dimension = measure(drawing, {0, 0, 0}, {3, 4, 0}, U::Click({0, 8, 0}));
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->dimLinePoint(), OdGePoint3d(0, 8, 0));
    EXPECT_EQ(dimension->dimensionText(), OdString(L"5.00"));
}

}  // namespace
