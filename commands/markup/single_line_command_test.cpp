/*
 * Drives the single-line command with scripted clicks and reads the written line back from model
 * space. One test covers geometry, prompts and tracking, the other the case of coinciding clicks.
 */
#include "commands/markup/single_line_command.h"

#include <gtest/gtest.h>

#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_line.h"

namespace {

using U = ScriptedUserIO;

TEST(SingleLineCommand, WritesTheLineBetweenTheClicksWithTheEndFollowingTheCursor) {
    MarkupDrawing drawing;
    OdStaticRxObject<CCmdSingleLine> command;
    // The moves before the second click pass through the tracker, which changes the line; the end
    // must still be the click at (30, 40), not the last move at (25, 35).
    drawing.run(command, {U::Click({10, 10, 0}), U::Click({30, 40, 0}, {{15, 15, 0}, {25, 35, 0}})});
    std::vector<OdDbEntityPtr> written = drawing.entities();
    ASSERT_EQ(written.size(), 1u);
    OdDbLinePtr line = OdDbLine::cast(written[0].get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->startPoint(), OdGePoint3d(10, 10, 0));
    EXPECT_EQ(line->endPoint(), OdGePoint3d(30, 40, 0));
    EXPECT_EQ(line->normal(), OdGeVector3d::kZAxis);
    EXPECT_EQ(drawing.shown(), (std::vector<OdString>{L"线段：点击左键指定线段的起点（按Esc键退出）",
                                                      L"线段：点击左键指定线段的终点（按Esc键退出）"}));
    ASSERT_EQ(drawing.user->requests.size(), 2u);
    // The first point has no line to show yet, so only the second request carries a tracker.
    EXPECT_FALSE(drawing.user->requests[0].tracked);
    EXPECT_TRUE(drawing.user->requests[1].tracked);
}

// Coinciding clicks are accepted: the command has no minimum length.
TEST(SingleLineCommand, BothClicksOnOneSpotWriteAZeroLengthLine) {
    MarkupDrawing drawing;
    OdStaticRxObject<CCmdSingleLine> command;
    drawing.run(command, {U::Click({5, 5, 0}), U::Click({5, 5, 0})});
    ASSERT_EQ(drawing.entities().size(), 1u);
    OdDbLinePtr line = OdDbLine::cast(drawing.entities()[0].get());
    EXPECT_EQ(line->startPoint(), line->endPoint());
}

}  // namespace
