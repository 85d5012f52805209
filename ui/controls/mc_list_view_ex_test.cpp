#include "ui/controls/mc_list_view_ex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/soui/item_panel.h"
#include "platform/soui/list_events.h"
#include "ui/controls/testing/controls_host.h"

namespace SOUI {
namespace {

// 400 × 300: a 30-pixel header, then ten rows of 27 pixels.
constexpr char kLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10" colorDropBk="#0000FFFF">
      <header name="hd"><items><item width="150">名称</item><item width="100">Size</item></items></header>
      <template itemHeight="27">
        <window name="col_name" msgTransparent="1"/>
        <window name="col_size" msgTransparent="1"/>
      </template>
    </mclistviewex>
  </root></SOUI>)";

constexpr int kHeader = 30, kRow = 27;
int RowY(int row) { return kHeader + row * kRow + kRow / 2; }

// Writes down every selection slot the view calls, and the panels it fills per view type.
class LoggingRows : public SMcAdapterBaseEx {
public:
    LoggingRows(int count, std::vector<std::string>& log, int view_types = 1)
        : count_(count), view_types_(view_types), log_(log) {}
    int getCount() override { return count_; }
    int getViewTypeCount() override { return view_types_; }
    int getItemViewType(int row, DWORD) override { return row % view_types_; }
    void getView(int row, SWindow* item, pugi::xml_node) override {
        panels.insert(item);
        panel_types[item].insert(row % view_types_);
        item->FindChildByName(L"col_name")->SetWindowText(L"第 " + std::to_wstring(row) + L" 行");
    }
    std::wstring GetColumnName(int column) const override { return column == 0 ? L"col_name" : L"col_size"; }

    void SelToggle(int row) override { Log("SelToggle", row), SMcAdapterBaseEx::SelToggle(row); }
    void SelExtendTo(int row) override { Log("SelExtendTo", row), SMcAdapterBaseEx::SelExtendTo(row); }
    void SelSingle(int row) override { Log("SelSingle", row), SMcAdapterBaseEx::SelSingle(row); }
    void SelBegin(int row) override { Log("SelBegin", row), SMcAdapterBaseEx::SelBegin(row); }
    void SelDragTo(int row) override { Log("SelDragTo", row), SMcAdapterBaseEx::SelDragTo(row); }
    void SelEnd() override { log_.push_back("SelEnd"); }
    void MoveSelTo(int at) override { Log("MoveSelTo", at), SMcAdapterBaseEx::MoveSelTo(at); }
    bool MoveRows(int at, const std::vector<int>& rows) override {
        moved.push_back({at, rows});
        return true;
    }
    void OnItemHoldRow(int row) override { Log("OnItemHoldRow", row); }

    struct Move {
        int at;
        std::vector<int> rows;
        bool operator==(const Move&) const = default;
    };
    std::vector<Move> moved;
    std::set<SWindow*> panels;
    std::map<SWindow*, std::set<int>> panel_types;

private:
    void Log(const char* slot, int row) { log_.push_back(std::string(slot) + "(" + std::to_string(row) + ")"); }
    int count_;
    int view_types_;
    std::vector<std::string>& log_;
};

class MultiColumnListViews : public ::testing::Test {
protected:
    explicit MultiColumnListViews(int rows = 1000, int view_types = 1)
        : adapter(std::make_shared<LoggingRows>(rows, log, view_types)) {
        EXPECT_TRUE(View().SetAdapter(adapter));
        ui.host.UpdateLayout();
        View().GetEventSet().Subscribe(EVT_LV_SELCHANGING, [this](EventArgs& args) {
            auto& e = static_cast<EventLVSelChanging&>(args);
            log.push_back("changing(" + std::to_string(e.iOldSel) + "," + std::to_string(e.iNewSel) + ")");
            e.bCancel = e.iNewSel == refused_row;
            return true;
        });
        View().GetEventSet().Subscribe(EVT_LV_SELCHANGED, [this](EventArgs& args) {
            auto& e = static_cast<EventLVSelChanged&>(args);
            log.push_back("changed(" + std::to_string(e.iOldSel) + "," + std::to_string(e.iNewSel) + ")");
            return true;
        });
        log.clear();
    }
    SMCListViewEx& View() { return ui.Get<SMCListViewEx>(L"lv"); }
    // The log since the last call.
    std::vector<std::string> Taken() { return std::exchange(log, {}); }
    std::vector<int> Selection() const { return adapter->GetSelList(); }
    void PlainPress(int row) { ui.Mouse(WM_LBUTTONDOWN, 40, RowY(row), MK_LBUTTON); }

    testing::ControlsHost ui{kLayout};
    std::vector<std::string> log;
    std::shared_ptr<LoggingRows> adapter;
    int refused_row = -2;
};

TEST_F(MultiColumnListViews, APlainClickSelectsTheRowAfterStartingAGestureThere) {
    PlainPress(2);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(2));
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelSingle(-1)", "changing(-1,-1)", "SelBegin(2)", "SelSingle(2)",
                                                 "changing(-1,2)", "changed(-1,2)", "SelEnd"}));
    EXPECT_EQ(View().GetSel(), 2);
    EXPECT_TRUE(View().GetItemPanel(2)->IsChecked());

    // A refused change puts the adapter's selection back.
    refused_row = 5;
    PlainPress(5);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(5));
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelSingle(-1)", "changing(2,-1)", "changed(2,-1)", "SelBegin(5)",
                                                 "SelSingle(5)", "changing(-1,5)", "SelSingle(-1)", "SelEnd"}));
    EXPECT_EQ(View().GetSel(), -1);
    EXPECT_EQ(Selection(), std::vector<int>{-1});
}

TEST_F(MultiColumnListViews, CtrlTogglesAndShiftExtendsWithoutSelectionEvents) {
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(3), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(Selection(), std::vector<int>{});  // nothing selected to extend from
    Taken();
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(3), MK_LBUTTON | MK_CONTROL);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(3));
    EXPECT_TRUE(View().GetItemPanel(3)->IsChecked());
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(6), MK_LBUTTON | MK_SHIFT);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(6));
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelToggle(3)", "SelEnd", "SelExtendTo(6)", "SelEnd"}));
    EXPECT_EQ(Selection(), (std::vector<int>{3, 4, 5, 6}));
    for (int row : {3, 4, 5, 6}) EXPECT_TRUE(View().GetItemPanel(row)->IsChecked()) << row;
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(4), MK_LBUTTON | MK_CONTROL);
    EXPECT_FALSE(View().GetItemPanel(4)->IsChecked());
    EXPECT_EQ(Selection(), (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(View().GetSel(), -1);
}

TEST_F(MultiColumnListViews, AMarqueeSelectsFromItsAnchorAndAutoScrollsBelowTheList) {
    PlainPress(1);
    ui.Mouse(WM_MOUSEMOVE, 60, RowY(4), MK_LBUTTON);
    EXPECT_TRUE(View().IsMarqueeActive());
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4}));
    // Sideways outside the list nothing scrolls; below it a line every 10 ms.
    ui.Mouse(WM_MOUSEMOVE, 450, RowY(5), MK_LBUTTON);
    ui.Advance(30);
    EXPECT_EQ(View().GetScrollPos(true), 0);
    ui.Mouse(WM_MOUSEMOVE, 60, 320, MK_LBUTTON);
    ui.Advance(10);
    ui.Advance(10);
    EXPECT_GT(View().GetScrollPos(true), 0);
    const int last = View().GetFirstVisibleRow() + View().GetVisiblePanelCount() - 1;
    EXPECT_EQ(Selection().back(), last);
    EXPECT_EQ(Selection().front(), 1);
    ui.Mouse(WM_LBUTTONUP, 60, 320);
    EXPECT_FALSE(View().IsMarqueeActive());
    const int pos = View().GetScrollPos(true);
    ui.Advance(50);
    EXPECT_EQ(View().GetScrollPos(true), pos);
    EXPECT_EQ(log.back(), "SelEnd");
}

TEST_F(MultiColumnListViews, HoldingAPlainPressOverARowReportsTheHold) {
    PlainPress(2);
    ui.Mouse(WM_MOUSEMOVE, 41, RowY(2), MK_LBUTTON);
    ui.Advance(101);
    ui.Mouse(WM_MOUSEMOVE, 42, RowY(2), MK_LBUTTON);
    ui.Mouse(WM_MOUSEMOVE, 43, RowY(2), MK_LBUTTON);
    std::vector<std::string> holds;
    for (const auto& entry : Taken())
        if (entry.starts_with("OnItemHold")) holds.push_back(entry);
    EXPECT_EQ(holds, (std::vector<std::string>{"OnItemHoldRow(2)", "OnItemHoldRow(2)"}));
}

class DraggedRows : public MultiColumnListViews {
protected:
    DraggedRows() : MultiColumnListViews(5) {
        PlainPress(1);
        ui.Mouse(WM_MOUSEMOVE, 40, RowY(2), MK_LBUTTON);
        ui.Mouse(WM_LBUTTONUP, 40, RowY(2));
        EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
    }
    // Presses a selected row, holds, and moves to `y` (and `x`).
    void DragTo(int y, int x = 40) {
        PlainPress(1);
        ui.Advance(150);
        ui.Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON);
        EXPECT_TRUE(View().IsDragArmed());
    }
};

TEST_F(DraggedRows, DropIndicesFollowTheHalfOfTheRowUnderTheCursor) {
    const struct {
        int y;
        int x;
        std::vector<LoggingRows::Move> moved;
    } cases[] = {
        {kHeader + 3 * kRow + 3, 40, {{3, {1, 2}}}},         // upper half of row 3: before it
        {kHeader + 3 * kRow + kRow - 3, 40, {{4, {1, 2}}}},  // lower half: before row 4
        {kHeader + 4 * kRow + kRow - 3, 40, {{5, {1, 2}}}},  // lower half of the last row: the end
        {kHeader + 8 * kRow, 40, {{5, {1, 2}}}},             // below the last row, inside the list
        {kHeader + 8 * kRow, 450, {}},                       // outside the list
    };
    for (const auto& c : cases) {
        adapter->moved.clear();
        DragTo(c.y, c.x);
        ui.Mouse(WM_LBUTTONUP, c.x, c.y);
        EXPECT_EQ(adapter->moved, c.moved) << c.y << "," << c.x;
        EXPECT_FALSE(View().IsDragArmed());
    }
}

TEST_F(DraggedRows, ADropOnASelectedRowOrAfterLosingFocusMovesNothing) {
    DragTo(kHeader + 2 * kRow + 3);
    ui.Mouse(WM_LBUTTONUP, 40, kHeader + 2 * kRow + 3);
    DragTo(RowY(4));
    View().KillFocus();
    ui.Mouse(WM_LBUTTONUP, 40, RowY(4));
    EXPECT_EQ(adapter->moved, std::vector<LoggingRows::Move>{});
    // A press on a selected row that never moved is a click on it.
    PlainPress(1);
    ui.Advance(150);
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(1), MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(1));
    EXPECT_EQ(View().GetSel(), 1);
}

TEST_F(MultiColumnListViews, ScrollingReusesThePanelsItMadeFirst) {
    const std::size_t first = adapter->panels.size();
    for (int step = 0; step < 200; ++step) View().SetScrollPos(true, View().GetScrollPos(true) + 13);
    EXPECT_LE(adapter->panels.size(), first + 1);
}

class TwoViewTypes : public MultiColumnListViews {
protected:
    TwoViewTypes() : MultiColumnListViews(1000, 2) {}
};

TEST_F(TwoViewTypes, APanelOnlyEverShowsRowsOfItsViewType) {
    for (int step = 0; step < 100; ++step) View().SetScrollPos(true, View().GetScrollPos(true) + kRow);
    for (const auto& [panel, types] : adapter->panel_types) EXPECT_EQ(types.size(), 1u);
}

class EmptyList : public MultiColumnListViews {
protected:
    EmptyList() : MultiColumnListViews(0) {}
};

TEST_F(EmptyList, HasNoPanelsAndAPressStartsAMarqueeFromNoRow) {
    EXPECT_EQ(View().GetVisiblePanelCount(), 0);
    EXPECT_FALSE(View().HasScrollBar(true));
    PlainPress(1);
    EXPECT_TRUE(View().IsMarqueeActive());
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelBegin(-1)", "SelSingle(-1)", "changing(-1,-1)"}));
    EXPECT_EQ(Selection(), std::vector<int>{-1});
}

TEST_F(MultiColumnListViews, PanelPointersGoWithThePanels) {
    // A press leaves the row panel holding the mouse; a new adapter drops that panel.
    PlainPress(2);
    ASSERT_NE(View().GetCapturePanel(), nullptr);
    ASSERT_NE(View().GetHoverPanel(), nullptr);
    std::vector<std::string> other_log;
    EXPECT_TRUE(View().SetAdapter(std::make_shared<LoggingRows>(3, other_log)));
    EXPECT_EQ(View().GetCapturePanel(), nullptr);
    EXPECT_EQ(View().GetHoverPanel(), nullptr);
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(1), MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(1));

    // Scrolling the holding row out of view recycles its panel.
    ASSERT_TRUE(View().SetAdapter(adapter));
    PlainPress(0);
    ASSERT_NE(View().GetCapturePanel(), nullptr);
    View().SetScrollPos(true, 50 * kRow);
    EXPECT_EQ(View().GetCapturePanel(), nullptr);
}

}  // namespace
}  // namespace SOUI
