/*
 * Plays scripted clicks through the multi-line command and inspects the block it leaves behind.
 * Both tests read the result through one helper, which expects a single block reference in model
 * space, follows it to its block and returns the segments in order. The endpoints thus show both
 * the geometry and the chaining.
 */
#include "commands/markup/multi_line_command.h"

#include <gtest/gtest.h>

#include "commands/markup/group_block.h"
#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_line.h"

namespace {

using U = ScriptedUserIO;

// The lines of the group block the written reference shows, as start and end pairs.
std::vector<std::pair<OdGePoint3d, OdGePoint3d>> groupLines(const MarkupDrawing& drawing) {
    std::vector<OdDbEntityPtr> written = drawing.entities();
    EXPECT_EQ(written.size(), 1u);
    // The expectation above does not stop the helper, so this return keeps the access to the first
    // element valid.
    if (written.size() != 1) return {};
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(written[0].get());
    EXPECT_TRUE(reference);
    EXPECT_EQ(reference->layer(), OdString(kMarkupLayerName));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // name begins with the prefix.
    EXPECT_EQ(block->getName().str().rfind(kGroupBlockPrefix, 0), 0u);
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines;
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
        OdDbLinePtr line = OdDbLine::cast(it->entity().get());
        EXPECT_TRUE(line);
        EXPECT_EQ(line->layer(), OdString(kMarkupLayerName));
        lines.emplace_back(line->startPoint(), line->endPoint());
    }
    return lines;
}

TEST(MultiLineCommand, ClicksUntilTheRightClickBecomeOneGroupOfSegments) {
    MarkupDrawing drawing;
    OdStaticRxObject<CCmdMultiLine> command;
    const OdGePoint3d a(0, 0, 0), b(10, 0, 0), c(10, 10, 0);
    // The cursor move to (5, 5) only feeds the tracker, and the right-click at (50, 50) only
    // finishes; neither may appear as an endpoint.
    drawing.run(command, {U::Click(a), U::Click(b, {{5, 5, 0}}), U::Click(c), U::RightClick({50, 50, 0})});
    using Segment = std::pair<OdGePoint3d, OdGePoint3d>;
    EXPECT_EQ(groupLines(drawing), (std::vector<Segment>{{a, b}, {b, c}}));
    EXPECT_TRUE(drawing.user->IsIdle());
    EXPECT_EQ(drawing.shown().back(), OdString(L"折线：点击左键指定下一个点，右键完成（按Esc键退出）"));
    EXPECT_EQ(drawing.user->requests.back().options, 0x10000);
}

// One click and a right-click leave no finished segment, yet the group reference is still written,
// with an empty block.
TEST(MultiLineCommand, AnImmediateRightClickWritesAnEmptyGroup) {
    MarkupDrawing drawing;
    OdStaticRxObject<CCmdMultiLine> command;
    drawing.run(command, {U::Click({1, 1, 0}), U::RightClick({2, 2, 0})});
    EXPECT_TRUE(groupLines(drawing).empty());
    EXPECT_TRUE(drawing.user->IsIdle());
}

}  // namespace
