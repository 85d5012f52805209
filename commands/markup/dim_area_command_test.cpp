/*
 * Drives the area command with scripted clicks and inspects the group block it leaves in the
 * drawing. measureArea runs the command and unpacks the block into outline, fill, label and
 * corners, which the tests compare with hand-computed figures. The measuring scale lives in a
 * shared helper, so the fixture puts it back after each test.
 */
#include "commands/markup/dim_area_command.h"

#include <gtest/gtest.h>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/dim_helper.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/db/db_vertex.h"

namespace {

using U = ScriptedUserIO;

// What the written group block holds.
struct AreaMarkup {
    OdDb2dPolylinePtr outline;
    OdDbHatchPtr fill;
    OdDbMTextPtr label;
    // Read back from the vertices filed under the outline, in their stored order.
    std::vector<OdGePoint3d> corners;
};

// A wrong count of entities or parts records a failure and returns early with null members, so the
// tests assert on the members they need before using them.
AreaMarkup measureArea(MarkupDrawing& drawing, std::initializer_list<U::Step> steps) {
    OdStaticRxObject<CCmdDimArea> command;
    drawing.run(command, steps);
    AreaMarkup out;
    std::vector<OdDbEntityPtr> written = drawing.entities();
    EXPECT_EQ(written.size(), 1u);
    if (written.size() != 1) return out;
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(written[0].get());
    EXPECT_EQ(reference->layer(), OdString(kMarkupLayerName));
    auto block = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
    std::vector<OdDbEntityPtr> parts;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) parts.push_back(it->entity());
    EXPECT_EQ(parts.size(), 3u);
    if (parts.size() != 3) return out;
    // The casts rely on the order in which the command hands over its parts: outline, fill, label.
    out.outline = OdDb2dPolyline::cast(parts[0].get());
    out.fill = OdDbHatch::cast(parts[1].get());
    out.label = OdDbMText::cast(parts[2].get());
    for (OdDbObjectIteratorPtr it = out.outline->vertexIterator(); !it->done(); it->step())
        out.corners.push_back(OdDb2dVertex::cast(it->objectId().openObject().get())->position());
    return out;
}

class DimAreaCommandTest : public ::testing::Test {
protected:
    // The scale belongs to the shared instance and would otherwise carry over into later tests.
    void TearDown() override { CDimHelper::Instance().SetScale(1, 1); }
    MarkupDrawing drawing;
};

TEST_F(DimAreaCommandTest, ASquareShowsItsAreaAndPerimeterInTheScale) {
    struct Case {
        int numerator;
        const wchar_t* label;
    };
    // Doubling the scale doubles lengths but quadruples areas: the 10 by 10 square goes from 40 to
    // 80 around and from 100 to 400 in area.
    for (const Case& test : {Case{1, L"面积: 100.00\r\n周长: 40.00"}, Case{2, L"面积: 400.00\r\n周长: 80.00"}}) {
        CDimHelper::Instance().SetScale(test.numerator, 1);
        // A new drawing for each case, as measureArea expects exactly one written entity.
        MarkupDrawing square;
        AreaMarkup area = measureArea(
            square, {U::Click({0, 0, 0}), U::Click({10, 0, 0}, {{5, 5, 0}}), U::Click({10, 10, 0}, {{9, 9, 0}}),
                     U::Click({0, 10, 5}), U::RightClick({50, 50, 0}, {{30, 30, 0}}), U::Click({20, 20, 0})});
        ASSERT_TRUE(area.label);
        EXPECT_EQ(area.label->contents(), OdString(test.label));
        // the moving corner of the right-click is dropped, and picked heights are not kept
        EXPECT_EQ(area.corners, (std::vector<OdGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
        // The last click comes without a cursor move, so the position must come from the answer
        // and not from the tracker.
        EXPECT_EQ(area.label->location(), OdGePoint3d(20, 20, 0));
        EXPECT_EQ(area.label->textStyle(), GetMarkupTextStyle(square.database));
    }
}

TEST_F(DimAreaCommandTest, OutlineFillAndLabelAreGreenMarkupWithATranslucentSolidFill) {
    // A right triangle with sides 4, 3 and 5: area 4 * 3 / 2 = 6 and perimeter 12.
    AreaMarkup area = measureArea(drawing, {U::Click({0, 0, 0}), U::Click({4, 0, 0}), U::Click({4, 3, 0}),
                                            U::RightClick({4, 3, 0}), U::Click({1, 1, 0})});
    ASSERT_TRUE(area.outline && area.fill && area.label);
    EXPECT_TRUE(area.outline->isClosed());
    EXPECT_TRUE(area.fill->isSolidFill());
    // The low byte 0x64 is the fill's alpha of 100.
    EXPECT_EQ(area.fill->transparency().serializeOut(), 0x2000064);
    ASSERT_EQ(area.fill->loops().size(), 1u);
    // Three vertices for three corners: the loop does not repeat the first one to close itself.
    EXPECT_EQ(area.fill->loops()[0].vertices.size(), 3u);
    for (const OdDbEntity* part :
         {static_cast<OdDbEntity*>(area.outline.get()), static_cast<OdDbEntity*>(area.fill.get()),
          static_cast<OdDbEntity*>(area.label.get())}) {
        EXPECT_EQ(part->layer(), OdString(kMarkupLayerName));
        EXPECT_EQ(part->color().red(), 0);
        EXPECT_EQ(part->color().green(), 255);
        EXPECT_EQ(part->color().blue(), 0);
    }
    // a right-click without a move after the last corner keeps every corner
    EXPECT_EQ(area.label->contents(), OdString(L"面积: 6.00\r\n周长: 12.00"));
}

TEST_F(DimAreaCommandTest, TheFirstTwoCornersCannotBeEndedByTheRightButton) {
    // The right-click at the second prompt is passed over and (3, 4) becomes the second corner.
    // The next right-click ends an outline of two corners, which has no area and a perimeter of 5
    // out and 5 back.
    AreaMarkup area = measureArea(drawing, {U::Click({0, 0, 0}), U::RightClick({1, 1, 0}), U::Click({3, 4, 0}),
                                            U::RightClick({3, 4, 0}), U::Click({1, 1, 0})});
    ASSERT_TRUE(area.label);
    EXPECT_EQ(area.label->contents(), OdString(L"面积: 0.00\r\n周长: 10.00"));
}

}  // namespace
