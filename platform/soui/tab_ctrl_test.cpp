/*
 * Drives a live tab control in a shown host window and checks which pages are visible, where they
 * stand and which selection events arrive. The base fixture builds the host from a layout, then
 * records both events in a log and answers the first with its refuse flag; the derived fixtures
 * only swap in other layouts. Positions are settled by a layout pass, so the tests read rectangles
 * after Shown() or LeftOf(), which run one. The slide is stepped by calling OnNextFrame by hand,
 * so its positions don't depend on real time.
 */
#include "platform/soui/tab_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soui/testing/control_host.h"

namespace SOUI {
namespace {

using testing::ControlHost;
using testing::ResourceFiles;

constexpr char kPages[] = R"(<SOUI size="400,300"><root>
    <tabctrl name="tabs" pos="0,0,400,300" tabSize="80,30" curSel="1">
      <page title="one" name="p1"><text name="t1" pos="0,0,50,20">one</text></page>
      <page title="two" name="p2"/>
      <page title="three" name="p3"/>
    </tabctrl>
  </root></SOUI>)";

class TabPages : public ::testing::Test {
protected:
    // The handlers are added after the host has loaded the layout, so the selection made by curSel
    // at load isn't recorded and each test starts with an empty log.
    explicit TabPages(const char* layout = kPages, ResourceFiles extra = {}) : ui(layout, std::move(extra)) {
        Tabs().GetEventSet().Subscribe(EVT_TAB_SELCHANGING, [this](EventArgs& args) {
            auto& changing = static_cast<EventTabSelChanging&>(args);
            log.push_back(L"changing " + std::to_wstring(changing.uOldSel) + L">" + std::to_wstring(changing.uNewSel));
            // The entry is logged before the answer is given, so a refused change leaves a
            // "changing" line with no "changed" line after it.
            changing.bCancel = refuse;
            return true;
        });
        Tabs().GetEventSet().Subscribe(EVT_TAB_SELCHANGED, [this](EventArgs& args) {
            auto& changed = static_cast<EventTabSelChanged&>(args);
            log.push_back(L"changed " + std::to_wstring(changed.uOldSel) + L">" + std::to_wstring(changed.uNewSel));
            return true;
        });
    }
    STabCtrl& Tabs() { return ui.Get<STabCtrl>(L"tabs"); }
    // The pages shown, by name, after a layout pass.
    std::wstring Shown() {
        ui.host.UpdateLayout();
        std::wstring shown;
        for (int i = 0; i < Tabs().GetItemCount(); ++i) {
            // Names come in index order, not in order of showing: during a slide from the third
            // page to the second this gives the second one first.
            if (Tabs().GetItem(i)->IsVisible()) shown += Tabs().GetItem(i)->GetName() + L";";
        }
        return shown;
    }

    ControlHost ui;
    std::vector<std::wstring> log;
    bool refuse = false;
};

TEST_F(TabPages, ShowsThePageChosenAtLoadBelowTheHeaders) {
    EXPECT_EQ(Tabs().GetItemCount(), 3);
    EXPECT_EQ(Tabs().GetCurSel(), 1);
    EXPECT_EQ(Shown(), L"p2;");
    // The header row takes 30 of the 300 pixels of height, so the page starts at y 30 and keeps
    // the full width.
    EXPECT_EQ(Tabs().GetItem(1)->GetWindowRect(), CRect(0, 30, 400, 300));
    EXPECT_EQ(Tabs().GetItem(0)->GetTitle(), L"one");
    EXPECT_EQ(Tabs().GetPageIndex(L"three"), 2);
    EXPECT_EQ(Tabs().GetPageIndex(L"p1"), 0);
    EXPECT_EQ(Tabs().GetPageIndex(L"none"), -1);
    EXPECT_EQ(ui.kit.app.CreateWindowByName(L"tabctrl")->GetObjectClass(), std::wstring(L"tabctrl"));
}

TEST_F(TabPages, AHeaderClickOrSetCurSelSwitchesUnlessAHandlerRefuses) {
    // Headers are 80 wide with no gap, so the third covers x 160 to 240 and y 0 to 30.
    ui.Click(200, 15);  // the third header
    EXPECT_EQ(Shown(), L"p3;");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"changing 1>2", L"changed 1>2"}));

    log.clear();
    refuse = true;
    EXPECT_FALSE(Tabs().SetCurSel(0));
    EXPECT_EQ(Shown(), L"p3;");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"changing 2>0"}));

    log.clear();
    refuse = false;
    EXPECT_TRUE(Tabs().SetCurSel(L"one"));
    EXPECT_EQ(Shown(), L"p1;");
    // The page's own elements are where the page is.
    EXPECT_EQ(ui.Get(L"t1").GetWindowRect(), CRect(0, 30, 50, 50));

    log.clear();
    EXPECT_TRUE(Tabs().SetCurSel(0));  // the shown page: nothing happens
    EXPECT_FALSE(Tabs().SetCurSel(3));
    EXPECT_FALSE(Tabs().SetCurSel(-1));
    // Muting silences the events but not the change itself, so the log must stay empty although
    // the third page gets shown.
    Tabs().GetEventSet().Mute();
    EXPECT_TRUE(Tabs().SetCurSel(2));
    Tabs().GetEventSet().Unmute();
    EXPECT_EQ(Shown(), L"p3;");
    EXPECT_TRUE(log.empty());

    ui.Click(200, 200);  // inside the page, not on a header
    EXPECT_EQ(Tabs().GetCurSel(), 2);
}

TEST_F(TabPages, PagesComeAndGoAtRunTime) {
    // At the front: the shown page stays shown and its index moves on.
    STabPage* front = Tabs().InsertItem(L"<page name='p0' title='zero'><text name='t0'/></page>", 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(Tabs().GetItemIndex(front), 0);
    // The shown page was at index 1 and one page went in before it. The page itself didn't change,
    // so no event is sent.
    EXPECT_EQ(Tabs().GetCurSel(), 2);
    EXPECT_EQ(Shown(), L"p2;");
    EXPECT_TRUE(log.empty());

    EXPECT_NE(Tabs().InsertItem(L"<page name='p9'/>"), nullptr);
    EXPECT_EQ(Tabs().GetItemIndex(Tabs().GetItem(4)), 4);
    EXPECT_EQ(Tabs().GetItem(4)->GetName(), L"p9");
    EXPECT_EQ(Tabs().InsertItem(L"<window name='w'/>"), nullptr);
    EXPECT_EQ(Tabs().InsertItem(L"<page"), nullptr);

    // Removing the shown page shows the one that takes its place; the last page's neighbour
    // before it when it was last.
    EXPECT_TRUE(Tabs().RemoveItem(2));
    // The pages were p0, p1, p2, p3, p9; without p2, p3 moves to index 2 and p9 to index 3, which
    // the next two calls select and remove.
    EXPECT_EQ(Shown(), L"p3;");
    EXPECT_TRUE(Tabs().SetCurSel(3));
    EXPECT_TRUE(Tabs().RemoveItem(3));
    EXPECT_EQ(Shown(), L"p3;");
    EXPECT_FALSE(Tabs().RemoveItem(7));
    Tabs().RemoveAllItems();
    EXPECT_EQ(Tabs().GetItemCount(), 0);
    EXPECT_EQ(Tabs().GetCurSel(), -1);
    EXPECT_NE(Tabs().InsertItem(L"<page name='again'/>"), nullptr);
    EXPECT_EQ(Shown(), L"again;");
}

constexpr char kBare[] = R"(<SOUI size="400,300"><root>
    <tabctrl name="tabs" pos="0,0,400,300" tabSize="0,0" animateSteps="0"/>
  </root></SOUI>)";

class PagesFromLayouts : public TabPages {
protected:
    // Layouts() is static because it runs to make the base's argument, before this object's own
    // part is constructed.
    PagesFromLayouts() : TabPages(kBare, Layouts()) {}
    static ResourceFiles Layouts() {
        ResourceFiles files;
        files.Add("LAYOUT", "page_view", R"(<include><page name="view"><text name="label" pos="5,5,@40,@20"/></page></include>)");
        files.Add("LAYOUT", "page_bare", R"(<page name="bare"/>)");
        files.Add("LAYOUT", "no_page", R"(<include><window name="w"/></include>)");
        return files;
    }
};

TEST_F(PagesFromLayouts, APageComesFromTheLayoutsPageNodeAndFillsAControlWithoutHeaders) {
    STabPage* view = Tabs().InsertItemFromLayout(L"LAYOUT:page_view");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetName(), L"view");
    // The name also works without the "LAYOUT:" prefix, and the page node may be the root of its
    // layout.
    ASSERT_NE(Tabs().InsertItemFromLayout(L"page_bare"), nullptr);
    EXPECT_EQ(Tabs().InsertItemFromLayout(L"LAYOUT:no_page"), nullptr);
    EXPECT_EQ(Tabs().InsertItemFromLayout(L"LAYOUT:missing"), nullptr);
    EXPECT_EQ(Tabs().GetItemCount(), 2);
    EXPECT_EQ(Shown(), L"view;");
    EXPECT_EQ(view->GetWindowRect(), CRect(0, 0, 400, 300));
    // The @ values are sizes, not edges: 5 + 40 gives the right edge 45 and 5 + 20 the bottom edge
    // 25.
    EXPECT_EQ(ui.Get(L"label").GetWindowRect(), CRect(5, 5, 45, 25));
    // No headers: a click at the top is a click on the page.
    ui.Click(100, 10);
    EXPECT_EQ(Tabs().GetCurSel(), 0);
    // The first page was shown on being added, without either event.
    EXPECT_TRUE(log.empty());
}

constexpr char kSliding[] = R"(<SOUI size="400,300"><root>
    <tabctrl name="tabs" pos="0,0,400,300" tabSize="0,0" animateSteps="4">
      <page name="a"/><page name="b"/><page name="c"/>
    </tabctrl>
  </root></SOUI>)";

class SlidingPages : public TabPages {
protected:
    SlidingPages() : TabPages(kSliding) {}
    LONG LeftOf(int index) {
        ui.host.UpdateLayout();
        return Tabs().GetItem(index)->GetWindowRect().left;
    }
};

TEST_F(SlidingPages, TheNewPageSlidesInOverTheStepsAndTheOldOneGoes) {
    ASSERT_TRUE(Tabs().SetCurSel(2));
    EXPECT_EQ(log.back(), L"changed 0>2");  // told at once, not after the slide
    EXPECT_TRUE(ui.host.HasTimelineHandler(&Tabs()));
    // Forward: the old page leaves to the left while the new one comes from the right.
    const struct {
        int frames;
        LONG old_left;
        LONG new_left;
    } steps[] = {{0, 0, 400}, {1, -100, 300}, {2, -200, 200}, {3, -300, 100}};
    // Each of the 4 steps moves both pages by 400 / 4 = 100 pixels, keeping them one page width
    // apart. The frame is advanced after the checks, so the fourth call ends the slide and the
    // resting state is checked after the loop.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frames);
        EXPECT_EQ(Shown(), L"a;c;");
        EXPECT_EQ(LeftOf(0), step.old_left);
        EXPECT_EQ(LeftOf(2), step.new_left);
        Tabs().OnNextFrame();
    }
    EXPECT_EQ(Shown(), L"c;");
    EXPECT_EQ(LeftOf(2), 0);
    EXPECT_FALSE(ui.host.HasTimelineHandler(&Tabs()));

    // Backward, and a second change before the first ends finishes the first at once.
    ASSERT_TRUE(Tabs().SetCurSel(1));
    Tabs().OnNextFrame();
    // Going to a lower index mirrors the slide: the new page starts at -400 and the old one at 0,
    // and one frame adds 100 to both.
    EXPECT_EQ(LeftOf(1), -300);
    EXPECT_EQ(LeftOf(2), 100);
    ASSERT_TRUE(Tabs().SetCurSel(0));
    // The page that was still arriving becomes the one leaving, and the third page is already
    // hidden.
    EXPECT_EQ(Shown(), L"a;b;");
    // Removing a sliding page ends the slide.
    EXPECT_TRUE(Tabs().RemoveItem(1));
    EXPECT_EQ(Shown(), L"a;");
    EXPECT_EQ(LeftOf(0), 0);
    EXPECT_FALSE(ui.host.HasTimelineHandler(&Tabs()));
}

}  // namespace
}  // namespace SOUI
