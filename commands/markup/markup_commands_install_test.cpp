// Every filed command, run by its class as the console runs it: a finished run writes one
// markup entity, with any block it defines, as one undo step; Esc at any request writes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "commands/markup/markup_placement.h"
#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"

namespace {

using U = ScriptedUserIO;
using Script = std::vector<U::Step>;

struct CommandCase {
    const char* name;
    // A factory rather than an object: a case is run once per script, and each run gets a command
    // with no state left from another.
    std::function<std::unique_ptr<OdEdCommand>()> make;
    Script finished;
    std::vector<Script> cancelled;  // one script per request that Esc may answer
};

template <class Command>
std::unique_ptr<OdEdCommand> make() {
    // OdStaticRxObject takes no part in reference counting, so the unique_ptr alone decides how
    // long the command lives.
    return std::make_unique<OdStaticRxObject<Command>>();
}

// Puts the context in the state of a command just started. Commands return early unless the
// running flag is set, and the idle flag has to be cleared so that finding it set afterwards can
// only be the command's doing.
void run(MarkupDrawing& drawing, OdEdCommand& command, const Script& script) {
    drawing.user->SetRunning(true);
    drawing.user->SetIdle(false);
    drawing.user->script.assign(script.begin(), script.end());
    command.execute(drawing.user.get());
    EXPECT_TRUE(drawing.user->script.empty()) << "the command stopped before the script's end";
}

std::vector<CommandCase> cases() {
    // The three points form a right triangle with its corner at b and two sides of 10, so they
    // never fall on one line.
    const OdGePoint3d a(10, 10, 0), b(20, 10, 0), c(20, 20, 0);
    // Each cancelled script repeats the opening of the finished one and puts Esc where a later
    // answer would stand. The text case has just one, at its third request, after the two texts.
    return {
        {"single line",
         make<CCmdSingleLine>,
         {U::Click(a), U::Click(b, {c})},
         {{U::Esc()}, {U::Click(a), U::Esc({b})}}},
        {"multi-line",
         make<CCmdMultiLine>,
         {U::Click(a), U::Click(b), U::RightClick(c)},
         {{U::Esc()}, {U::Click(a), U::Esc()}, {U::Click(a), U::Click(b), U::Esc({c})}}},
        {"free hand", make<CCmdPolyline>, {U::Click(a), U::Click(c, {b})}, {{U::Esc()}, {U::Click(a), U::Esc({b})}}},
        {"circle", make<CCmdCircle>, {U::Click(a), U::Click(b, {c})}, {{U::Esc()}, {U::Click(a), U::Esc({b})}}},
        {"box", make<CCmdBox>, {U::Click(a), U::Click(c, {b})}, {{U::Esc()}, {U::Click(a), U::Esc({c})}}},
        {"text",
         make<CCmdText>,
         {U::Text(L"255"), U::Text(L"note"), U::Click(a, {b})},
         {{U::Text(L"255"), U::Text(L"note"), U::Esc({b})}}},
        {"length",
         make<CCmdDimLine>,
         {U::Click(a), U::Click(b), U::Click(c, {c})},
         {{U::Esc()}, {U::Click(a), U::Esc({b})}, {U::Click(a), U::Click(b), U::Esc({c})}}},
        {"area",
         make<CCmdDimArea>,
         {U::Click(a), U::Click(b), U::Click(c), U::RightClick(c), U::Click(a, {b})},
         {{U::Esc()},
          {U::Click(a), U::Esc({b})},
          {U::Click(a), U::Click(b), U::Esc({c})},
          {U::Click(a), U::Click(b), U::Click(c), U::RightClick(c), U::Esc({a})}}},
    };
}

// The names of the blocks the drawing defines, erased ones left out.
std::set<OdString> definedBlocks(const MarkupDrawing& drawing) {
    std::set<OdString> names;
    OdDbBlockTablePtr table = OdDbBlockTable::cast(drawing.database->getBlockTableId().openObject().get());
    // The iterator passes over erased records, so a definition taken back by undo no longer
    // counts.
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
        names.insert(OdDbBlockTableRecord::cast(it->objectId().openObject().get())->getName());
    return names;
}

TEST(MarkupCommands, FinishedRunWritesOneMarkupEntityUndoneAndRedoneAsOneStep) {
    for (const CommandCase& test : cases()) {
        SCOPED_TRACE(test.name);
        // A new drawing for each case, so the entity count and the undo steps start from nothing.
        MarkupDrawing drawing;
        std::unique_ptr<OdEdCommand> command = test.make();
        EXPECT_EQ(command->groupName(), OdString(L"Qm_Drawing"));
        // Compared again after the run: the command adds an entity to the drawing, yet the number
        // of things in the view must return to this one once the trackers have cleaned up.
        const size_t shownBefore = drawing.view->contents().size();
        const std::set<OdString> blocksBefore = definedBlocks(drawing);
        run(drawing, *command, test.finished);
        // A command that groups its entities adds a block name, so the state after redo is held
        // against this set and not against the one from before the run.
        const std::set<OdString> blocksAfter = definedBlocks(drawing);
        EXPECT_TRUE(drawing.user->IsIdle());
        std::vector<OdDbEntityPtr> written = drawing.entities();
        // Markup made of several entities counts as one too, since its parts sit in the block and
        // only the reference is in the space. The test must stop here on a wrong count, as
        // written[0] is read next.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0]->layer(), OdString(kMarkupLayerName));
        EXPECT_EQ(written[0]->blockId(), drawing.database->getModelSpaceId());
        EXPECT_EQ(drawing.view->contents().size(), shownBefore) << "feedback left in the view";

        drawing.database->undo();
        EXPECT_TRUE(drawing.entities().empty());
        EXPECT_EQ(definedBlocks(drawing), blocksBefore) << "a group block's definition outlived the undo";
        drawing.database->redo();
        EXPECT_EQ(drawing.entities().size(), 1u);
        EXPECT_EQ(definedBlocks(drawing), blocksAfter);
    }
}

TEST(MarkupCommands, EscAtAnyRequestWritesNothingAndLeavesTheCommandBusy) {
    for (const CommandCase& test : cases()) {
        for (const Script& script : test.cancelled) {
            // The script's length is the number of the request that Esc answers, counted from 1:
            // click, click, Esc cancels the third.
            SCOPED_TRACE(testing::Message() << test.name << ", Esc at request " << script.size());
            // Made anew for each script, as anything written by an earlier run would make the
            // entity and undo checks below fail for the wrong reason.
            MarkupDrawing drawing;
            std::unique_ptr<OdEdCommand> command = test.make();
            run(drawing, *command, script);
            EXPECT_TRUE(drawing.entities().empty());
            // run() cleared this flag, so it is still false only if the command did not report a
            // change.
            EXPECT_FALSE(drawing.user->IsIdle());
            EXPECT_FALSE(drawing.database->hasUndo());
        }
    }
}

}  // namespace
