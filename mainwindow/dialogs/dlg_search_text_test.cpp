/*
 * Runs the search popup over an owner window with drawing tabs and acts on it from on_run while
 * its loop is running. Keys are sent as window messages, and the results are read from the list's
 * rows, the adapter's hits and the zoomed view. Run returns only after the popup has closed, so a
 * script has to close it, and values needed later are copied out first. The last test uses the hit
 * adapter alone, with neither window nor console.
 */
#include "mainwindow/dialogs/dlg_search_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/view_transforms.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "mainwindow/dialogs/testing/layered_drawing.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_view.h"
#include "platform/soui/rich_edit.h"
#include "platform/win32/input.h"

namespace SOUI {
namespace {

using Popup = testing::Scripted<SDlgSearchText>;

class SearchPopup : public dialogs_test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError());
        OpenDrawing();
        ASSERT_TRUE(owner.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0)) << ToUtf8(app.app.LastError());
        // Lays the owner out now, so that the tab control has its rectangle before a popup docks
        // to it.
        owner.UpdateLayout();
    }
    // The reverse of SetUp: the owner window goes before the drawing does.
    void TearDown() override {
        owner.DestroyWindow();
        DrawingTest::TearDown();
    }

    // Adds to the text already there, so typing 卧 in one step and 室 in the next searches for 卧室.
    static void Type(Popup& p, const std::wstring& text) {
        p.FindChildByName(L"edit_srch_txt")->SetFocus();
        for (wchar_t c : text) SendMessageW(p.GetHwnd(), WM_CHAR, c, 0);
    }
    static void Key(Popup& p, UINT key) { SendMessageW(p.GetHwnd(), WM_KEYDOWN, key, 0); }
    // The count has to match the text in the edit, 2 for 卧室 and 6 for LIVING; a smaller one leaves
    // characters in front of what is typed next.
    static void Erase(Popup& p, int characters) {
        p.FindChildByName(L"edit_srch_txt")->SetFocus();
        Key(p, VK_END);
        for (int i = 0; i < characters; ++i) Key(p, VK_BACK);
    }
    // Reads the row panels and not the adapter's hits, so it checks what the user sees. The layout
    // is updated first to give new hits their panels; a row without a panel is left out. A row
    // reads as its number and text, such as "1 卧室".
    static std::vector<std::wstring> Listed(Popup& p) {
        std::vector<std::wstring> rows;
        auto* list = p.FindChildByName2<SListView>(L"lst_data");
        p.UpdateLayout();
        for (int row = 0; row < list->GetAdapter()->getCount(); ++row) {
            SItemPanel* panel = list->GetItemPanel(row);
            if (!panel) continue;
            rows.push_back(panel->FindChildByName(L"wnd_idx")->GetWindowText() + L" " +
                           panel->FindChildByName(L"wnd_content")->GetWindowText());
        }
        return rows;
    }
    // Where the hit as drawn lies in the view, in pixels.
    RECT HitOnScreen(const SearchTextResult& hit) {
        OdGsViewPtr view0 = view->GetRender().GetActiveView();
        const auto measure = std::make_shared<OdGsDbDrawContext>(console->GetCadData()->GetDatabase().get());
        const OdGeExtents3d drawn =
            SearchHitExtents(*OdDbEntityPtr(hit.entityId.safeOpenObject()), nullptr, measure.get());
        // The projected corners may come out in either order, as screen y can run against drawing
        // y, hence the min and max below. Rounding goes outwards so that the rectangle covers the
        // whole hit: 10.4 to 20.2 becomes 10 to 21.
        const OdGePoint2d a = WorldToScreen(*view0, drawn.minPoint()), b = WorldToScreen(*view0, drawn.maxPoint());
        return RECT{static_cast<LONG>(std::floor(std::min(a.x, b.x))),
                    static_cast<LONG>(std::floor(std::min(a.y, b.y))), static_cast<LONG>(std::ceil(std::max(a.x, b.x))),
                    static_cast<LONG>(std::ceil(std::max(a.y, b.y)))};
    }
    SWindow* Tabs() { return owner.FindChildByName(L"oda_tabctrl"); }

    // Declared before owner, so it is built first and outlives the window.
    testing::DialogsApp app;
    SHostWnd owner{L"LAYOUT:test_owner"};
};

TEST_F(SearchPopup, OpensEmptyAndSearchesOnEveryKeystrokeAndOption) {
    const int paints_before = PaintsAfterPumping();
    struct Step {
        const char* what;
        std::function<void(Popup&)> act;
        std::vector<std::wstring> listed;
    };
    // The steps build on each other: each starts with the text and ticks left by the one before.
    // LIVING is found without match case and lost once it is ticked, until Living is typed. The
    // row is expected to read "living" in the first case and "Living" in the last.
    const std::vector<Step> steps = {
        {"opened", [](Popup&) {}, {}},
        {"one character", [](Popup& p) { Type(p, L"卧"); }, {L"1 卧室", L"2 主卧室 卧室"}},
        {"two characters", [](Popup& p) { Type(p, L"室"); }, {L"1 卧室", L"2 主卧室 卧室"}},
        {"whole word", [](Popup& p) { testing::Click(p, L"chk_wrap_world"); }, {L"1 卧室"}},
        {"whole word off", [](Popup& p) { testing::Click(p, L"chk_wrap_world"); }, {L"1 卧室", L"2 主卧室 卧室"}},
        {"other text, any case",
         [](Popup& p) {
             Erase(p, 2);
             Type(p, L"LIVING");
         },
         {L"1 客厅 living"}},
        {"match case", [](Popup& p) { testing::Click(p, L"chk_big_small"); }, {}},
        {"match case, own case",
         [](Popup& p) {
             Erase(p, 6);
             Type(p, L"Living");
         },
         {L"1 客厅 Living"}},
    };
    Popup popup;
    // This and the flag below start with values the checks reject, so a script that never ran
    // would fail the test.
    std::wstring edit_at_start = L"?";
    bool boxes_at_start = true;
    int searches = 0;
    popup.on_run = [&](Popup& p) {
        edit_at_start = p.FindChildByName(L"edit_srch_txt")->GetWindowText();
        boxes_at_start =
            p.FindChildByName(L"chk_wrap_world")->IsChecked() || p.FindChildByName(L"chk_big_small")->IsChecked();
        for (const auto& step : steps) {
            // Taken after pending paints are done, so a higher count afterwards comes from the
            // step.
            const int paints = PaintsAfterPumping();
            step.act(p);
            EXPECT_EQ(Listed(p), step.listed) << step.what;
            // The first step only looks at the popup, so no redraw is expected of it.
            if (std::string(step.what) != "opened") {
                ++searches;
                EXPECT_GT(PaintsAfterPumping(), paints) << step.what << ": the view is redrawn";
            }
        }
        p.FindChildByName(L"btn_close")->FireCommand();
    };
    popup.Run(console, Tabs());
    EXPECT_EQ(edit_at_start, L"");
    EXPECT_FALSE(boxes_at_start);
    EXPECT_FALSE(popup.IsRunning());
    EXPECT_FALSE(IsWindow(popup.GetHwnd()));
    // Greater than the sum less one means at least one paint for each step that searched: 7 such
    // steps need 7 more paints.
    EXPECT_GT(PaintsAfterPumping(), paints_before + searches - 1);
}

TEST_F(SearchPopup, ChoosingAHitZoomsToItAndTheArrowsMoveOn) {
    Popup popup;
    std::vector<int> chosen;
    std::vector<RECT> shown;
    popup.on_run = [&](Popup& p) {
        Type(p, L"卧室");
        auto* list = p.FindChildByName2<SListView>(L"lst_data");
        // a click on the second row
        p.UpdateLayout();
        testing::ClickAt(p.GetHwnd(), list->GetItemPanel(1)->GetItemRect());
        // The 0 stands for no key, so the first turn records the click's own choice, row 1. Up
        // then gives 0, a second Up stays at 0, and Down returns to 1.
        for (UINT key : {0u, static_cast<UINT>(VK_UP), static_cast<UINT>(VK_UP), static_cast<UINT>(VK_DOWN)}) {
            if (key) Key(p, key);
            chosen.push_back(list->GetSel());
            // Measured in the loop, since each new choice moves the view.
            shown.push_back(HitOnScreen(p.Adapter()->Hits()[static_cast<std::size_t>(list->GetSel())]));
        }
        SetFocus(p.GetHwnd());
        Key(p, VK_ESCAPE);
    };
    popup.Run(console, Tabs());
    EXPECT_EQ(chosen, (std::vector<int>{1, 0, 0, 1}));
    // Each chosen hit shows whole in the 320 x 240 view, readable and at most fifty pixels high
    // (where it lies beside the popup is the zoom's own test).
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const RECT& r = shown[i];
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 320 && r.bottom <= 240)
            << i << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_GE(r.bottom - r.top, 16) << i;
        // The fifty pixels plus one for the outward rounding in HitOnScreen.
        EXPECT_LE(r.bottom - r.top, 51) << i;
    }
    EXPECT_FALSE(popup.IsRunning());
}

TEST_F(SearchPopup, ANewSearchForgetsAChoiceBeyondItsHits) {
    Popup popup;
    int selected_after = 0;
    bool far_hit_shown = false;
    popup.on_run = [&](Popup& p) {
        Type(p, L"卧");
        auto* list = p.FindChildByName2<SListView>(L"lst_data");
        // 卧 lists two rows, so row 1 is a valid choice at this point.
        list->SetSel(1, true);
        Type(p, L"室");
        testing::Click(p, L"chk_wrap_world");
        ASSERT_EQ(p.Adapter()->getCount(), 1);
        // Whole word has left one hit, so row 1 is gone and the list must report no choice.
        selected_after = list->GetSel();
        // There is no hit 5, yet the call is expected to return true; false is what the adapter
        // gives without a console, as the last test shows. Whether the view moves is not checked
        // here.
        far_hit_shown = p.Adapter()->ShowHit(5);
        // The third way to close, beside the button and Esc; being posted, it is handled after the
        // script.
        PostMessageW(p.GetHwnd(), WM_CLOSE, 0, 0);
    };
    popup.Run(console, Tabs());
    EXPECT_EQ(selected_after, -1);
    EXPECT_TRUE(far_hit_shown);
    EXPECT_FALSE(popup.IsRunning());
}

TEST_F(SearchPopup, DocksToTheTopRightOfTheTabsAndLeavesTheFocusAlone) {
    // Gives the focus a known place, so the test can tell that opening the popup did not take it.
    SetFocus(owner.GetHwnd());
    Popup popup;
    RECT rect{};
    HWND focus = nullptr;
    popup.on_run = [&](Popup& p) {
        rect = testing::WindowRectOf(p.GetHwnd());
        focus = GetFocus();
        p.FindChildByName(L"btn_close")->FireCommand();
    };
    popup.Run(console, Tabs());
    const RECT tabs = Tabs()->GetWindowRect();
    // The tab control's rectangle is relative to the owner's client area, while the popup's is in
    // screen coordinates, so the corner is converted before they are compared.
    POINT corner{tabs.right, tabs.top};
    ClientToScreen(owner.GetHwnd(), &corner);
    EXPECT_EQ(rect.right, corner.x);
    EXPECT_EQ(rect.top, corner.y);
    // Run creates the window with zero width and height; this is the size it must have once it is
    // shown.
    EXPECT_EQ(rect.right - rect.left, 461);
    EXPECT_EQ(rect.bottom - rect.top, 372);
    EXPECT_EQ(focus, owner.GetHwnd());
}

// Both calls must report failure by returning false and leave the list empty.
TEST(SearchHits, WithoutAConsoleNothingIsSearchedOrShown) {
    CAdtrSearch hits;
    EXPECT_FALSE(hits.Search(L"卧室", false, false));
    EXPECT_FALSE(hits.ShowHit(0));
    EXPECT_EQ(hits.getCount(), 0);
}

}  // namespace
}  // namespace SOUI
