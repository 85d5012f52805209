/*
 * Runs the circle command on scripted clicks and checks the written circle together with the
 * prompts and input options the scripted user recorded.
 */
#include "commands/markup/circle_command.h"

#include <gtest/gtest.h>

#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_circle.h"

namespace {

using U = ScriptedUserIO;

TEST(CircleCommand, TheRadiusIsTheDistanceToTheClickMovedOrNot) {
    // The empty list is a click with no cursor move before it; the other moves out to (40, 40)
    // first, so a radius left over from the last move would show.
    for (const std::vector<OdGePoint3d>& moves :
         std::vector<std::vector<OdGePoint3d>>{{}, {{12, 10, 0}, {40, 40, 0}}}) {
        SCOPED_TRACE(moves.size());
        MarkupDrawing drawing;
        OdStaticRxObject<CCmdCircle> command;
        drawing.run(command, {U::Click({10, 10, 0}), U::Click({13, 14, 0}, moves)});
        ASSERT_EQ(drawing.entities().size(), 1u);
        OdDbCirclePtr circle = OdDbCircle::cast(drawing.entities()[0].get());
        ASSERT_TRUE(circle);
        EXPECT_EQ(circle->center(), OdGePoint3d(10, 10, 0));
        // From centre (10, 10) to the click at (13, 14) is 3 across and 4 up, hence 5.
        EXPECT_DOUBLE_EQ(circle->radius(), 5.0);
        EXPECT_EQ(circle->normal(), OdGeVector3d::kZAxis);
        // measured from the centre with a rubber band; empty answers go back to the command
        EXPECT_EQ(drawing.user->requests.back().options, static_cast<int>(0x80000084u));
        EXPECT_TRUE(drawing.user->requests.back().tracked);
        EXPECT_EQ(drawing.shown(), (std::vector<OdString>{L"圆形：点击左键指定圆心位置（按Esc键退出）",
                                                          L"圆形：点击左键指定圆的半径（按Esc键退出）"}));
    }
}

}  // namespace
