/*
 * Runs a two-column list against an adapter of 100000 rows, then checks the row locators without a
 * window. The fixture attaches the adapter, lays the host out and records selection changes, so
 * every ListViews test starts with ten rows in place and nothing selected. Tests post mouse and
 * key messages or call the view directly, then read back rectangles, cell texts, events and
 * pixels. The adapter keeps the panels it filled and the column it was asked to sort by, which
 * shows what the list requested of it.
 */
#include "platform/soui/list_view.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/soui/header_ctrl.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_events.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/render_target.h"
#include "platform/soui/testing/host_fixture.h"

namespace SOUI {
namespace {

using testing::KitHostTest;
using testing::ResourceFiles;

// The expected numbers come from here: 300 high less the 30 header leaves 270 for rows, and the
// columns make rows 150 + 100 = 250 wide. That is narrower than the list, so no horizontal bar
// takes height from the rows.
constexpr char kLayout[] = R"(<SOUI size="400,300"><root>
    <mclistview name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10">
      <header name="hd" itemSwapEnable="1">
        <items><item width="150">名称</item><item width="100">Size</item></items>
      </header>
      <template itemHeight="27" colorSelected="#102030">
        <window name="col_name" msgTransparent="1"/>
        <window name="col_size" msgTransparent="1"/>
      </template>
    </mclistview>
  </root></SOUI>)";

// Rows "第 N 行" and a size; remembers every panel it filled.
class Rows : public SMcAdapterBase {
public:
    explicit Rows(int count) : count_(count) {}
    int getCount() override { return count_; }
    // Both lookups are used without a null check, so the panel must already hold the template's
    // two named windows.
    void getView(int position, SWindow* item, pugi::xml_node) override {
        // A set counts a refilled panel once, so its size is the number of distinct panels and not
        // of fills.
        panels.insert(item);
        item->FindChildByName(L"col_name")->SetWindowText(L"第 " + std::to_wstring(position) + L" 行");
        item->FindChildByName(L"col_size")->SetWindowText(std::to_wstring(position * 3));
    }
    std::wstring GetColumnName(int column) const override { return column == 0 ? L"col_name" : L"col_size"; }
    // Only records the request and marks the column; the rows keep their order. Returning true is
    // what makes the list copy the marks to its header.
    bool OnSort(int column, int* flags, int) override {
        sorted_by = column;
        flags[column] = ST_DOWN;
        return true;
    }
    // The count changes before the notice because the list asks for it again while being told.
    void Resize(int count) {
        count_ = count;
        notifyDataSetChanged();
    }
    std::set<SWindow*> panels;
    int sorted_by = -1;

private:
    int count_;
};

class ListViews : public KitHostTest {
protected:
    // The adapter member is initialised before this body runs, so it can be handed over here. The
    // layout pass has to come before a test reads a rectangle or a panel.
    ListViews() : KitHostTest(Files(), L"LAYOUT:main") {
        EXPECT_TRUE(View().SetAdapter(rows));
        host.UpdateLayout();
        View().GetEventSet().Subscribe(EVT_LV_SELCHANGED, [this](EventArgs& args) {
            const auto& e = static_cast<EventLVSelChanged&>(args);
            changes.emplace_back(e.iOldSel, e.iNewSel);
            return true;
        });
    }
    // Static because its result goes to the base constructor, before the fixture's own members
    // exist.
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        return files;
    }
    SMCListView& View() { return *host.FindChildByName2<SMCListView>(L"lv"); }
    // A row out of view gives a marker text, so a failed comparison reports it instead of
    // following a null panel.
    std::wstring CellText(int row, const wchar_t* name) {
        SItemPanel* panel = View().GetItemPanel(row);
        return panel ? panel->FindChildByName(name)->GetWindowText() : L"<no panel>";
    }
    std::shared_ptr<Rows> rows = std::make_shared<Rows>(100000);
    std::vector<std::pair<int, int>> changes;
};

TEST_F(ListViews, AHundredThousandRowsHavePanelsOnlyForTheRowsInView) {
    // 270 pixels under the header, 27 a row: ten rows.
    EXPECT_EQ(View().GetVisiblePanelCount(), 10);
    EXPECT_EQ(View().GetChildrenCount(), 11u);  // and the header
    // Row 3 spans 111 to 138, and its right edge is the columns' total of 250, not the list's
    // width.
    EXPECT_EQ(View().GetItemPanel(3)->GetWindowRect(), CRect(0, 30 + 3 * 27, 250, 30 + 4 * 27));
    EXPECT_EQ(CellText(3, L"col_name"), L"第 3 行");
    int min = 0, max = 0;
    View().GetScrollRange(true, &min, &max);
    // The range's end is inclusive: 2700000 pixels of rows end at 2699999.
    EXPECT_EQ(max, 100000 * 27 - 1);

    // Scrolling a page at a time far down keeps to the panels made at first.
    for (int page = 0; page < 50; ++page) View().SetScrollPos(true, View().GetScrollPos(true) + 270);
    // This is the last full page: 2700000 - 270 = 2699730 = 99990 * 27, so rows 99990 to 99999
    // fill the view exactly.
    View().SetScrollPos(true, 99990 * 27);
    EXPECT_EQ(View().GetFirstVisibleRow(), 99990);
    EXPECT_EQ(CellText(99999, L"col_size"), L"299997");
    EXPECT_LE(rows->panels.size(), 11u);  // a partly shown row at some positions
    EXPECT_EQ(View().GetChildrenCount(), static_cast<std::size_t>(View().GetVisiblePanelCount()) + 1);
}

TEST_F(ListViews, CellsFollowTheColumnsWhenTheyAreResizedOrMoved) {
    const auto cell = [&](const wchar_t* name) {
        return View().GetItemPanel(0)->FindChildByName(name)->GetWindowRect();
    };
    EXPECT_EQ(cell(L"col_name"), CRect(0, 30, 150, 57));
    EXPECT_EQ(cell(L"col_size"), CRect(150, 30, 250, 57));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 150, 15);  // the edge between the titles
    Post(WM_MOUSEMOVE, MK_LBUTTON, 200, 15);
    Post(WM_LBUTTONUP, 0, 200, 15);
    // The drag of 50 widens the first column from 150 to 200, which pushes the second along
    // without changing its 100.
    EXPECT_EQ(cell(L"col_size"), CRect(200, 30, 300, 57));
    EXPECT_EQ(View().GetItemPanel(0)->GetWindowRect().right, 300);
    View().GetHeaderCtrl()->SetAttribute(L"fixWidth", L"1");
    // The press at 250 is in the middle of the second title, now 200 to 300, away from both edges.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 250, 15);  // "Size" over the first title
    Post(WM_MOUSEMOVE, MK_LBUTTON, 100, 15);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 10, 15);
    Post(WM_LBUTTONUP, 0, 10, 15);
    // The columns change places but keep their widths, so the 200 wide name column now starts at
    // 100.
    EXPECT_EQ(cell(L"col_size"), CRect(0, 30, 100, 57));
    EXPECT_EQ(cell(L"col_name"), CRect(100, 30, 300, 57));
}

TEST_F(ListViews, AClickedTitleAsksTheAdapterToSortAndTakesItsMarks) {
    // 170 lies in the second title, 150 to 250 and clear of the edge at 150, so the press does not
    // start a resize.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 170, 15);
    Post(WM_LBUTTONUP, 0, 170, 15);
    EXPECT_EQ(rows->sorted_by, 1);
    EXPECT_EQ(View().GetHeaderCtrl()->GetItem(1).sort_flag, ST_DOWN);
}

TEST_F(ListViews, PressesAndKeysSelectRows) {
    // Page code hears a row's press by the event's name, as layouts and handlers write it.
    std::vector<int> row_clicks;
    // Both handlers return false and the list still selects the row, as the checks below show.
    View().GetItemPanel(2)->GetEventSet().Subscribe(L"on_itempanel_click", [&](EventArgs& args) {
        row_clicks.push_back(args.GetID());
        return false;
    });
    View().GetItemPanel(2)->GetEventSet().Subscribe(L"on_itempanel_dbclick", [&](EventArgs& args) {
        row_clicks.push_back(args.GetID());
        return false;
    });
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 40, 30 + 2 * 27 + 5);
    // The click is heard on the button's press, before the release is posted.
    EXPECT_EQ(row_clicks, std::vector<int>{10007});
    Post(WM_LBUTTONUP, 0, 40, 30 + 2 * 27 + 5);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, 40, 30 + 2 * 27 + 5);
    // A double click raises the click event again and then its own.
    EXPECT_EQ(row_clicks, (std::vector<int>{10007, 10007, 10008}));
    Post(WM_LBUTTONUP, 0, 40, 30 + 2 * 27 + 5);
    EXPECT_EQ(View().GetSel(), 2);
    EXPECT_TRUE(View().GetItemPanel(2)->IsChecked());
    EXPECT_TRUE(View().IsFocused());
    Key(VK_DOWN);
    EXPECT_FALSE(View().GetItemPanel(2)->IsChecked());
    Key(VK_END);
    EXPECT_EQ(View().GetSel(), 99999);
    EXPECT_TRUE(View().GetItemPanel(99999)->IsChecked());
    // The double click on row 2 adds no entry, since the row was already selected.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 2}, {2, 3}, {3, 99999}}));

    // A handler may refuse a change.
    View().GetEventSet().Subscribe(EVT_LV_SELCHANGING, [](EventArgs& args) {
        static_cast<EventLVSelChanging&>(args).bCancel = true;
        return true;
    });
    Key(VK_HOME);
    // The refused Home key leaves the selection where End had put it.
    EXPECT_EQ(View().GetSel(), 99999);
}

TEST_F(ListViews, TheSelectedRowIsDrawnInTheTemplatesSelectedColour) {
    View().SetSel(1);
    SOffscreen shot(400, 300);
    host.RenderTo(shot.target(), CRect(0, 0, 400, 300));
    // Row 1 spans 57 to 84, so y 70 is near its middle, and x 200 is still inside the 250 wide
    // row. The next check takes the same spot in row 2, which is not selected.
    EXPECT_EQ(shot.Pixel(200, 30 + 27 + 13), 0xFF102030u);
    EXPECT_EQ(shot.Pixel(200, 30 + 2 * 27 + 13), 0xFFFFFFFFu);
}

TEST_F(ListViews, FewerRowsDropTheSelectionPastTheEndAndAnEmptyListHasNoPanels) {
    View().SetSel(50);
    rows->Resize(20);
    EXPECT_EQ(View().GetSel(), -1);
    // Twenty rows are 540 pixels high, still more than the 270 in view, so ten panels remain.
    EXPECT_EQ(View().GetVisiblePanelCount(), 10);
    rows->Resize(0);
    EXPECT_EQ(View().GetVisiblePanelCount(), 0);
    EXPECT_FALSE(View().HasScrollBar(true));
}

TEST(ItemLocators, FlexibleRowsFindTheirPositionsAsHeightsChange) {
    class Count : public SMcAdapterBase {
    public:
        int getCount() override { return 5; }
        void getView(int, SWindow*, pugi::xml_node) override {}
        std::wstring GetColumnName(int) const override { return {}; }
    } adapter;
    // The adapter is declared before both locators that get its address, so it outlives them.
    SListViewItemLocatorFlex flex(SLayoutSize{20.0f}, SLayoutSize{1.0f});
    flex.SetAdapter(&adapter);
    EXPECT_EQ(flex.GetTotalHeight(), 5 * 21);
    flex.SetItemHeight(1, 50);
    // Each row counts with its gap: row 0 takes 20 + 1 and row 1 now takes 50 + 1, so row 2 starts
    // at 72.
    EXPECT_EQ(flex.Item2Position(2), 21 + 51);
    EXPECT_EQ(flex.GetTotalHeight(), 4 * 21 + 51);
    // A gap belongs to the row above it, so 20 is still row 0 and 71 still row 1. Positions
    // outside the list give the nearest row, 0 or 4.
    const struct { int position, row; } cases[] = {{0, 0}, {20, 0}, {21, 1}, {71, 1}, {72, 2}, {10000, 4}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(flex.Position2Item(c.position), c.row) << c.position;
    // At 150 % unmeasured rows take the scaled default.
    flex.SetScale(150);
    // The new scale drops the measured 50: the row is back at 20 * 1.5 = 30, and the gap of 1.5
    // rounds to 2.
    EXPECT_EQ(flex.GetItemHeight(1), 30);
    EXPECT_EQ(flex.Item2Position(3), 3 * (30 + 2));

    SListViewItemLocatorFix fix(SLayoutSize{27.0f}, SLayoutSize{0.0f});
    fix.SetAdapter(&adapter);
    // 107 is the last pixel of row 3, which starts at 81; 243 is past the 135 pixels of all five
    // rows and gives the last one.
    EXPECT_EQ(fix.Position2Item(27 * 3 + 26), 3);
    EXPECT_EQ(fix.Position2Item(27 * 9), 4);
}

}  // namespace
}  // namespace SOUI
