/*
 * Checks event delivery on a small tree of root, parent and child, mostly by firing from the child
 * and recording who was called. What each handler returns matters as much as the call itself,
 * since true takes the event and ends its way up. The cases cover order and bubbling, mutes,
 * subscriptions by number and name, and the old and new bits of state changes.
 */
#include "platform/soui/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/window.h"

namespace SOUI {
namespace {

class Page {
public:
    // Taking EventCmd& goes through the typed Subscribe, which calls the method only when the
    // arguments really are of that type.
    bool OnCommand(EventCmd& args) {
        seen.push_back(L"page:" + args.NameFrom());
        return true;
    }
    std::vector<std::wstring> seen;
};

// Members are built in order and destroyed in reverse, so kit exists before root and outlives it.
class Events : public ::testing::Test {
protected:
    Events() {
        parent = root.CreateChildren(L"<window name='parent'><window name='child' id='9'/></window>");
        child = root.FindChildByName(L"child");
    }
    testing::KitApp kit{testing::ResourceFiles{}};
    SWindow root;
    SWindow* parent = nullptr;
    SWindow* child = nullptr;
    std::vector<std::wstring> log;
};

class StateRecorder {
public:
    bool OnState(EventSwndStateChanged& args) {
        changes.push_back({args.old_state, args.new_state});
        return true;
    }
    std::vector<std::pair<unsigned, unsigned>> changes;
};

// Both handlers of the child return false, so the event climbs to the parent, where Page returns
// true and ends it.
TEST_F(Events, HandlersRunInSubscriptionOrderAndUntakenEventsBubbleUp) {
    child->GetEventSet().Subscribe(EVT_CMD, [&](EventArgs& a) {
        log.push_back(L"first " + std::to_wstring(a.IdFrom()));
        return false;
    });
    child->GetEventSet().Subscribe(L"on_command", [&](EventArgs& a) {
        log.push_back(L"second " + a.GetName());
        return false;
    });
    Page page;
    parent->Subscribe(EVT_CMD, &page, &Page::OnCommand);
    root.GetEventSet().Subscribe(EVT_CMD, [&](EventArgs&) {
        log.push_back(L"root");
        return true;
    });
    EXPECT_TRUE(child->FireCommand());
    EXPECT_EQ(log, (std::vector<std::wstring>{L"first 9", L"second on_command"}));
    EXPECT_EQ(page.seen, std::vector<std::wstring>{L"page:child"});  // taken there: the root never sees it

    // An owner other than the parent receives what the element leaves.
    SWindow owner;
    // With an owner set, the untaken event goes there instead of to the parent, so page.seen stays
    // at one entry.
    child->SetOwner(&owner);
    int owner_seen = 0;
    owner.GetEventSet().Subscribe(EVT_CMD, [&](EventArgs&) { return ++owner_seen > 0; });
    child->FireCommand();
    EXPECT_EQ(owner_seen, 1);
    EXPECT_EQ(page.seen.size(), 1u);
    // The child belongs to the fixture and outlives the local owner, so the link has to be cut
    // here.
    child->SetOwner(nullptr);
}

TEST_F(Events, MutedElementsDeliverNothingAndMutesNest) {
    int calls = 0;
    child->GetEventSet().Subscribe(EVT_CMD, [&](EventArgs&) { return ++calls > 0; });
    int parent_calls = 0;
    parent->GetEventSet().Subscribe(EVT_CMD, [&](EventArgs&) { return ++parent_calls > 0; });
    // The mute count goes 2, 1, 0, and one command is fired at each value. Only the third reaches
    // the child's handler, which takes it, so the parent's count stays 0 throughout.
    child->GetEventSet().Mute();
    child->GetEventSet().Mute();
    EXPECT_FALSE(child->FireCommand());
    child->GetEventSet().Unmute();
    child->FireCommand();
    child->GetEventSet().Unmute();
    child->FireCommand();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parent_calls, 0);  // a muted element does not pass events on either
}

TEST_F(Events, UnsubscribedHandlersStopAndUnknownNamesAreRefused) {
    int calls = 0;
    const int id = child->GetEventSet().Subscribe(EVT_LB_SELCHANGED, [&](EventArgs&) { return ++calls > 0; });
    EventArgs args(child, EVT_LB_SELCHANGED, EventName(EVT_LB_SELCHANGED));
    child->FireEvent(args);
    EXPECT_TRUE(child->GetEventSet().Unsubscribe(EVT_LB_SELCHANGED, id));
    EXPECT_FALSE(child->GetEventSet().Unsubscribe(EVT_LB_SELCHANGED, id));
    // A new object, because handled in the first one still holds the count from its own round.
    EventArgs again(child, EVT_LB_SELCHANGED, EventName(EVT_LB_SELCHANGED));
    child->FireEvent(again);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(child->GetEventSet().Subscribe(L"on_no_such_event", [](EventArgs&) { return true; }));
    EXPECT_EQ(EventIdByName(L"on_listbox_sel_changed"), 12001);
    EXPECT_EQ(EventIdByName(L"on_header_item_swap"), 18003);
    EXPECT_EQ(EventName(EVT_CB_SELCHANGE), L"on_combobox_sel_change");
}

// Disabling a checked element keeps the check bit, so the second pair starts from WndState_Check
// and ends with both bits. The repeated SetCheck adds no third pair.
TEST_F(Events, StateChangesAreReportedWithOldAndNewBits) {
    StateRecorder recorder;
    child->Subscribe(EVT_STATECHANGED, &recorder, &StateRecorder::OnState);
    child->SetCheck(true);
    child->EnableWindow(false);
    child->SetCheck(true);  // no change, no event
    EXPECT_EQ(recorder.changes,
              (std::vector<std::pair<unsigned, unsigned>>{{WndState_Normal, WndState_Check},
                                                          {WndState_Check, WndState_Check | WndState_Disable}}));
}

}  // namespace
}  // namespace SOUI
