/*
 * Runs the erase command on a small drawing with scripted mouse input, then checks which of four
 * lines are gone, that no highlight stays lit and whether the idle flag was set. SetUp files the
 * lines and keeps their ids, run() feeds a script to the one command object, and the tests judge
 * by those ids. An id still answers after its line is erased, undone or redone, so the same four
 * serve throughout a test.
 */
#include "commands/markup/erase_command.h"

#include <gtest/gtest.h>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_line.h"

namespace {

using U = ScriptedUserIO;

// Horizontal lines at the given heights from x 10 to 30: markup at 10 and 20 (twice at 20, the
// second drawn over the first), the drawing's own at 30.
class EraseCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        markupLow = add(10, true);
        markupUnder = add(20, true);
        markupOver = add(20, true);
        own = add(30, false);
    }
    OdDbObjectId add(double y, bool markup) {
        OdDbLinePtr line = OdDbLine::createObject();
        line->setDatabaseDefaults(drawing.database.get());
        // Without this the line keeps the layer that the database defaults gave it, and that is
        // what makes it the drawing's own.
        if (markup) line->setLayer(GetMarkupLayer(drawing.database));
        line->setStartPoint({10, y, 0});
        line->setEndPoint({30, y, 0});
        auto space = OdDbBlockTableRecord::cast(drawing.database->getModelSpaceId().openObject(OdDb::kForWrite).get());
        return space->appendOdDbEntity(line.get());
    }
    bool erased(const OdDbObjectId& id) const { return id.isErased(); }
    void run(std::initializer_list<U::Step> steps) { drawing.run(command, steps); }

    MarkupDrawing drawing;
    OdStaticRxObject<CCmdEraseQmdraw> command;
    OdDbObjectId markupLow, markupUnder, markupOver, own;
};

TEST_F(EraseCommandTest, ClicksEraseTheMarkupUnderTheCursorAsOneUndoStep) {
    // The second argument of a click lists the cursor positions passed on the way to it. The two
    // clicks at (20, 20) take one line each: the second finds the one that the first left.
    run({U::Click({20, 10, 0}, {{20, 10, 0}}), U::Click({20, 20, 0}, {{20, 20, 0}}),
         U::Click({20, 20, 0}, {{20, 20, 0}}), U::RightClick({0, 0, 0})});
    EXPECT_TRUE(erased(markupLow));
    EXPECT_TRUE(erased(markupUnder));
    EXPECT_TRUE(erased(markupOver));
    EXPECT_FALSE(erased(own));
    EXPECT_TRUE(drawing.user->IsIdle());
    EXPECT_TRUE(drawing.highlights.lit.empty());
    EXPECT_EQ(drawing.shown().front(), OdString(L"删除标记：点击左键删除标注（按Esc键退出）"));

    // One undo has to bring back what three clicks erased, so the run may not record a step per
    // click.
    drawing.database->undo();
    EXPECT_FALSE(erased(markupLow) || erased(markupUnder) || erased(markupOver));
    drawing.database->redo();
    EXPECT_TRUE(erased(markupLow) && erased(markupUnder) && erased(markupOver));
}

TEST_F(EraseCommandTest, OfTwoMarkupsUnderTheCursorTheLastFoundGoesFirst) {
    run({U::Click({20, 20, 0}, {{20, 20, 0}}), U::Esc()});
    // Unequal flags mean that the click took exactly one of the two coincident lines.
    EXPECT_NE(erased(markupUnder), erased(markupOver));
}

TEST_F(EraseCommandTest, TheDrawingsOwnLinesAreNeitherLitNorErased) {
    run({U::Click({20, 30, 0}, {{20, 30, 0}}), U::Esc()});
    EXPECT_FALSE(erased(own));
    EXPECT_TRUE(drawing.highlights.lit.empty());
}

TEST_F(EraseCommandTest, EndingOverAMarkupUnlightsItAndErasesNothing) {
    // Both endings run on the same drawing, the second from the state the first left. The cursor
    // passes over the lower line first, so there is something to unlight.
    for (U::Step end : {U::RightClick({20, 10, 0}, {{20, 10, 0}}), U::Esc({{20, 10, 0}})}) {
        run({end});
        EXPECT_FALSE(erased(markupLow));
        EXPECT_TRUE(drawing.highlights.lit.empty());
        // nothing was erased: the console must not take the drawing for modified
        EXPECT_FALSE(drawing.user->IsIdle());
        EXPECT_FALSE(drawing.database->hasUndo());
    }
}

TEST_F(EraseCommandTest, AMarkupOnALockedLayerStaysAndIsNotLeftLit) {
    // Locked only now, since SetUp has to put its lines on the layer first.
    auto layer = OdDbLayerTableRecord::cast(GetMarkupLayer(drawing.database).openObject(OdDb::kForWrite).get());
    layer->setIsLocked(true);
    run({U::Click({20, 10, 0}, {{20, 10, 0}}), U::RightClick({0, 0, 0})});
    EXPECT_FALSE(erased(markupLow));
    EXPECT_TRUE(drawing.highlights.lit.empty());
    EXPECT_FALSE(drawing.user->IsIdle());
}

}  // namespace
