/*
 * Exercises the tab strip through its methods and through simulated clicks, checking tab order,
 * selection, geometry and the events raised. The fixture writes each event of the strip into one
 * text log, and its allow flag is the answer given to both the insert and the close question, so a
 * test switches between consent and refusal by setting it. Geometry is read after a forced layout,
 * and freeing removed tabs takes an advance of the test clock followed by pumping messages.
 */
#include "platform/soui/chrome_tab_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;

// A strip 800 wide and 36 high; the expected rectangles below follow from these numbers and the
// desired width of 190.
constexpr char kStrip[] = R"(<SOUI size="800,100"><root>
    <chromeTabCtrl name="tabs" pos="0,0,800,36" tabDesiredSize="190" enableDrag="0"/>
  </root></SOUI>)";

class TabStrip : public ::testing::Test {
protected:
    TabStrip() : ui(kStrip) {
        SEventSet& events = Strip().GetEventSet();
        events.Subscribe(EVT_CHROMETAB_BEFORE_NEW, [this](EventArgs& args) {
            auto& before = static_cast<EventChromeTabBeforeNew&>(args);
            // Logged before the answer is given, so refused insertions appear in the log too.
            log.push_back(L"new@" + std::to_wstring(before.index));
            before.allow_new = allow;
            return true;
        });
        events.Subscribe(EVT_CHROMETAB_SELCHANGED, [this](EventArgs& args) {
            auto& changed = static_cast<EventChromeTabSelChanged&>(args);
            log.push_back(L"sel " + std::to_wstring(changed.old_index) + L">" + std::to_wstring(changed.new_index));
            return true;
        });
        events.Subscribe(EVT_CHROMETAB_CLOSE, [this](EventArgs& args) {
            auto& closing = static_cast<EventChromeTabClose&>(args);
            // The title is logged beside the index because indices shift after a removal; it tells
            // which tab was really meant.
            log.push_back(L"close " + std::to_wstring(closing.index) + L" " + closing.tab->GetWindowText());
            closing.allow_close = allow;
            return true;
        });
    }
    SChromeTabCtrl& Strip() { return ui.Get<SChromeTabCtrl>(L"tabs"); }
    std::wstring Titles() {
        ui.host.UpdateLayout();
        std::wstring titles;
        for (int i = 0; i < Strip().GetTabCount(); ++i) titles += Strip().GetTab(i)->GetWindowText() + L";";
        return titles;
    }
    // The centre of tab `index`, or of its close button.
    CPoint Centre(int index, bool close = false) {
        // Tabs get their rectangles in the layout pass; without it the centre could come from
        // before the last change.
        ui.host.UpdateLayout();
        SWindow* tab = Strip().GetTab(index);
        const CRect r = (close ? tab->FindChildByName(SChromeTab::kCloseButtonName) : tab)->GetWindowRect();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickAt(CPoint p) { ui.Click(p.x, p.y); }

    ControlHost ui;
    std::vector<std::wstring> log;
    bool allow = true;
};

TEST_F(TabStrip, TabsGoWhereAskedAndTheSelectionFollowsItsTab) {
    EXPECT_EQ(Strip().InsertTab(L"a.dwg"), 0);
    // Position 7 lies past the end, so the tab is appended and its real index 1 comes back.
    EXPECT_EQ(Strip().InsertTab(L"b.dwg", 7), 1);
    EXPECT_TRUE(Strip().SetCurSel(1));
    EXPECT_EQ(Strip().InsertTab(L"平面图.dwg", 0), 0);
    EXPECT_EQ(Titles(), L"平面图.dwg;a.dwg;b.dwg;");
    // The insertion at 0 pushed the selected tab from 1 to 2; the log at the end shows no
    // selection event for it.
    EXPECT_EQ(Strip().GetCurSel(), 2);
    EXPECT_TRUE(Strip().GetTab(2)->IsChecked());
    Strip().GetTab(0)->SetAttribute(L"tip", L"/home/图纸/平面图.dwg");
    EXPECT_EQ(Strip().GetTab(0)->GetToolTipText(), L"/home/图纸/平面图.dwg");
    EXPECT_EQ(Strip().GetTab(1)->GetWindowRect(), CRect(190, 0, 380, 36));
    // Three tabs of 190 end at 570, the gap of 4 gives 574, and the 28-pixel button is centred in
    // the height of 36.
    EXPECT_EQ(Strip().GetNewButton()->GetWindowRect(), CRect(574, 4, 602, 32));

    EXPECT_TRUE(Strip().RemoveTab(0));  // before the selection: the same tab stays selected
    EXPECT_EQ(Strip().GetCurSel(), 1);
    EXPECT_TRUE(Strip().RemoveTab(1));  // the selected one: none is
    EXPECT_EQ(Strip().GetCurSel(), -1);
    // One tab is left, at index 0, so 1 is out of range for removal and selection alike, and
    // neither call logs anything.
    EXPECT_FALSE(Strip().RemoveTab(1));
    EXPECT_FALSE(Strip().SetCurSel(1));
    EXPECT_EQ(log, (std::vector<std::wstring>{L"new@0", L"new@1", L"sel -1>1", L"new@0", L"sel 1>-1"}));
}

TEST_F(TabStrip, ClicksSelectAndCloseTabsUnlessAHandlerKeepsThem) {
    for (const wchar_t* title : {L"a.dwg", L"b.dwg", L"c.dwg"}) Strip().InsertTab(title);
    // Drops the three insertion entries, so that the final comparison covers the clicks alone.
    log.clear();
    ClickAt(Centre(1));
    ClickAt(Centre(1));  // already selected
    allow = false;
    // Refused: the event is logged but the tab stays. A click on the close button does not select
    // its tab either, as no selection entry follows.
    ClickAt(Centre(0, true));
    EXPECT_EQ(Titles(), L"a.dwg;b.dwg;c.dwg;");
    allow = true;
    ClickAt(Centre(1, true));
    EXPECT_EQ(Titles(), L"a.dwg;c.dwg;");
    // The third tab has moved up to index 1. Nothing is selected by now, so closing it logs no
    // selection change.
    ClickAt(Centre(1, true));
    EXPECT_EQ(Titles(), L"a.dwg;");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"sel -1>1", L"close 0 a.dwg", L"close 1 b.dwg", L"sel 1>-1",
                                              L"close 1 c.dwg"}));
    ui.clock.Advance(50);  // the closed tabs go at the next turn of the loop
    velmora::win32::testing::PumpPending();
}

TEST_F(TabStrip, AHandlerMayRemoveTheTabWhoseCloseButtonWasClicked) {
    for (const wchar_t* title : {L"a.dwg", L"b.dwg"}) Strip().InsertTab(title);
    // As a window that keeps its own list of documents does: refuse, then remove by itself.
    Strip().GetEventSet().Subscribe(EVT_CHROMETAB_CLOSE, [this](EventArgs& args) {
        auto& closing = static_cast<EventChromeTabClose&>(args);
        closing.allow_close = false;
        // Runs inside the close event of this very tab, which is also the parent of the clicked
        // button. Both must stay alive until the click has been handled.
        Strip().RemoveTab(closing.index);
        return true;
    });
    ClickAt(Centre(0, true));
    // The second tab has taken index 0, so the same spot is clicked again.
    ClickAt(Centre(0, true));
    EXPECT_EQ(Strip().GetTabCount(), 0);
    ui.clock.Advance(50);
    velmora::win32::testing::PumpPending();
    // Moves the pointer over the place of the freed tabs, where the strip must no longer reach for
    // them.
    ui.Mouse(WM_MOUSEMOVE, 20, 18);
}

TEST_F(TabStrip, TheNewTabButtonAddsAnEmptyTabOnlyWhenAllowed) {
    Strip().InsertTab(L"a.dwg");
    allow = false;
    // The middle of the new-tab button after one tab: its width of 190, the gap of 4 and half of
    // 28. The refusal leaves the button in place, so the second click goes to the same point.
    ClickAt(CPoint(190 + 4 + 14, 18));
    EXPECT_EQ(Strip().GetTabCount(), 1);
    allow = true;
    ClickAt(CPoint(190 + 4 + 14, 18));
    EXPECT_EQ(Titles(), L"a.dwg;;");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"new@0", L"new@1", L"new@1"}));

    // A muted strip raises nothing, so nothing refuses.
    allow = false;
    Strip().GetEventSet().Mute();
    // The flag refuses, yet the tab goes in: no handler runs to clear allow_new, which starts out
    // true.
    EXPECT_EQ(Strip().InsertTab(L"b.dwg"), 2);
    EXPECT_TRUE(Strip().SetCurSel(2));
    Strip().GetEventSet().Unmute();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TabStrip, TabsNarrowWhenTheyNoLongerFit) {
    for (int i = 0; i < 10; ++i) Strip().InsertTab(L"图纸" + std::to_wstring(i) + L".dwg");
    ui.host.UpdateLayout();
    // Room for tabs is 800 - 28 - 4 = 768, shared by 10 as 76 each. The last tab starts at 9 * 76
    // = 684, and the button follows its end at 760 after the gap.
    EXPECT_EQ(Strip().GetTab(9)->GetWindowRect(), CRect(684, 0, 760, 36));
    EXPECT_EQ(Strip().GetNewButton()->GetWindowRect().left, 764);
    // Removed from the end downwards, so the indices still to come stay valid. The two tabs left
    // would get 384 each and return to 190.
    for (int i = 9; i >= 2; --i) Strip().RemoveTab(i);
    ui.host.UpdateLayout();
    EXPECT_EQ(Strip().GetTab(1)->GetWindowRect(), CRect(190, 0, 380, 36));
}

// Twenty-one drawings: the tabs keep room for a shortened name and the close button; those that
// do not fit are left out, the selected one always in view.
TEST_F(TabStrip, TabsThatNoLongerFitAtTheLeastWidthLeaveTheStripAndTheSelectedOneStays) {
    for (int i = 0; i < 21; ++i) Strip().InsertTab(L"图纸" + std::to_wstring(i) + L".dwg");
    const auto shown = [&] {
        ui.host.UpdateLayout();
        std::vector<int> indices;
        for (int i = 0; i < Strip().GetTabCount(); ++i)
            if (Strip().GetTab(i)->IsVisible()) indices.push_back(i);
        return indices;
    };
    // 768 / 72 allows 10 tabs, and with none selected the view starts at the first.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The first tab in view goes to 11 for tab 20, stays there for 12, which is already visible,
    // and goes back to 3 for 3.
    for (const int selected : {20, 12, 3}) {
        Strip().SetCurSel(selected);
        const std::vector<int> in_view = shown();
        ASSERT_EQ(in_view.size(), 10u);
        EXPECT_NE(std::find(in_view.begin(), in_view.end(), selected), in_view.end()) << selected;
        for (const int i : in_view) {
            const CRect tab = Strip().GetTab(i)->GetWindowRect();
            EXPECT_EQ(tab.Width(), 76) << i;
            // Clear of the name's room, inside the tab.
            const CRect close = Strip().GetTab(i)->GetCloseButton()->GetWindowRect();
            EXPECT_TRUE(close.left > tab.left + 40 && close.right < tab.right) << i;
        }
        EXPECT_EQ(Strip().GetNewButton()->GetWindowRect().left, 764);
    }
    EXPECT_EQ(shown().front(), 3);  // the view moves only as far as the selection needs
    // Tab 12 is the last of the ten in view, 3 to 12, so its close button can be clicked. The
    // event must carry the index in the whole list, not the place in the view.
    ClickAt(Centre(12, true));
    EXPECT_EQ(log.back(), L"close 12 图纸12.dwg");
}

}  // namespace
}  // namespace SOUI
