/*
 * Runs the box command on a test drawing with scripted clicks and inspects the solid it leaves
 * behind. Each script gives the first corner, then cursor moves, then the second corner, so both
 * the tracker's shaping and the final click take part. The tests cover a normal box and corners in
 * line, where the result depends on whether a move had already shaped a box.
 */
#include "commands/markup/box_command.h"

#include <gtest/gtest.h>

#include <optional>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"

namespace {

using U = ScriptedUserIO;

// The tolerance is far below the slab's thickness of 0.001, so a wrong thickness or height cannot
// pass.
void ExpectNear(const OdGePoint3d& actual, const OdGePoint3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST(BoxCommand, TwoCornersWriteAThinBoxBetweenThemOnTheMarkupLayer) {
    MarkupDrawing drawing;
    OdStaticRxObject<CCmdBox> command;
    // The cursor passes (3, 3) before the click at (10, 4); the written box has to follow the
    // click, not the move.
    drawing.run(command, {U::Click({0, 0, 0}), U::Click({10, 4, 0}, {{3, 3, 0}})});
    ASSERT_EQ(drawing.entities().size(), 1u);
    OdDb3dSolidPtr box = OdDb3dSolid::cast(drawing.entities()[0].get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->dxfName(), OdString(L"3DSOLID"));
    EXPECT_EQ(box->layer(), OdString(kMarkupLayerName));
    EXPECT_EQ(box->blockId(), drawing.database->getModelSpaceId());
    OdGeExtents3d extents;
    ASSERT_EQ(box->getGeomExtents(extents), eOk);
    // The slab is centred on the corners' plane, so a thickness of 0.001 reaches 0.0005 to either
    // side.
    ExpectNear(extents.minPoint(), {0, 0, -0.0005});
    ExpectNear(extents.maxPoint(), {10, 4, 0.0005});
    EXPECT_TRUE(drawing.user->IsIdle());
    EXPECT_EQ(drawing.shown(), (std::vector<OdString>{L"矩形：点击左键指定矩形第一个角点（按Esc键退出）",
                                                      L"矩形：点击左键指定矩形另一个角点（按Esc键退出）"}));
    ASSERT_EQ(drawing.user->requests.size(), 2u);
    EXPECT_EQ(drawing.user->requests[1].options, 0);
    // Only the second corner has a box to show while the cursor moves.
    EXPECT_FALSE(drawing.user->requests[0].tracked);
    EXPECT_TRUE(drawing.user->requests[1].tracked);
}

// A second corner in line with the first along x or y spans nothing: the box stays as the
// cursor last shaped it, and a box the cursor never shaped is not written at all.
TEST(BoxCommand, CornersInLineKeepTheLastBoxOrWriteNothing) {
    struct Case {
        const char* name;
        std::vector<OdGePoint3d> moves;
        OdGePoint3d second;
        std::optional<OdGePoint3d> largest;  // the written box's top corner; none: nothing written
    };
    // The first corner is (2, 2) throughout. In the last row the move to (6, 5) shapes a 4 by 3
    // box; (6, 2) then has no height in y and leaves it, so the top corner stays (6, 5). An x
    // distance of 1e-7 is under the 1e-6 limit and counts as in line.
    const Case cases[] = {
        {"same x, no move", {}, {2, 9, 0}, std::nullopt},
        {"same y, moves in line", {{2, 1, 0}, {7, 2, 0}}, {7, 2, 0}, std::nullopt},
        {"within a millionth", {}, {2 + 1e-7, 9, 0}, std::nullopt},
        {"in line after a box", {{6, 5, 0}, {6, 2, 0}}, {6, 2, 0}, OdGePoint3d(6, 5, 0.0005)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkupDrawing drawing;
        OdStaticRxObject<CCmdBox> command;
        drawing.run(command, {U::Click({2, 2, 0}), U::Click(c.second, c.moves)});
        if (!c.largest) {
            EXPECT_TRUE(drawing.entities().empty());
            EXPECT_FALSE(drawing.user->IsIdle()) << "nothing written marks the drawing modified";
            EXPECT_FALSE(drawing.database->hasUndo());
            continue;
        }
        ASSERT_EQ(drawing.entities().size(), 1u);
        OdGeExtents3d extents;
        ASSERT_EQ(drawing.entities()[0]->getGeomExtents(extents), eOk);
        ExpectNear(extents.minPoint(), {2, 2, -0.0005});
        ExpectNear(extents.maxPoint(), *c.largest);
    }
}

}  // namespace
