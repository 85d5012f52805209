/*
 * Drives SMCListViewEx in a hosted window with synthetic mouse, key, wheel and timer input, then
 * compares the outcome. A shared fixture loads an XML layout and attaches a LoggingRows adapter,
 * which writes its selection calls into the same log as the view's selection events, so that their
 * relative order can be checked. The calls also reach the adapter's base, so the selection itself
 * is real and can be compared too. Derived fixtures vary the row count, view types, layout or
 * starting selection. Mouse positions are computed from the header and row heights, which have to
 * agree with the layouts.
 */
#include "ui/controls/mc_list_view_ex.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/soui/combo_base.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/list_events.h"
#include "platform/soui/render_target.h"
#include "platform/soui/testing/counting_tooltips.h"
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

// The same list with a placeholder row.
constexpr char kHolderLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10">
      <header name="hd"><items><item width="150">名称</item><item width="100">Size</item></items></header>
      <template itemHeight="27">
        <window name="col_name" msgTransparent="1"/>
        <window name="col_size" msgTransparent="1"/>
      </template>
      <template_holder><text name="add" text="添加文件"/></template_holder>
    </mclistviewex>
  </root></SOUI>)";

// Five rows and the placeholder, each with a 2-pixel green divider under it.
constexpr char kDividedHolderLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10" dividerSize="2" dividerSkin="divider">
      <header name="hd"><items><item width="150">名称</item><item width="100">Size</item></items></header>
      <template itemHeight="27"><window name="col_name" msgTransparent="1"/></template>
      <template_holder><text name="add" text="添加文件"/></template_holder>
    </mclistviewex>
  </root></SOUI>)";

// Rows with an edit in their second column, and an edit below the list.
constexpr char kEditRowsLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-40" headerHeight="30" sbWid="10">
      <header name="hd"><items><item width="150">名称</item><item width="100">Size</item></items></header>
      <template itemHeight="27">
        <window name="col_name" msgTransparent="1"/>
        <edit name="col_size" tip="输入大小"/>
      </template>
    </mclistviewex>
    <edit name="other" pos="0,-40,-0,-0"/>
  </root></SOUI>)";

// Rows as high as their content, and a placeholder that counts its measurements.
constexpr char kFlexibleHolderLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10">
      <header name="hd"><items><item width="150">名称</item><item width="100">Size</item></items></header>
      <template defHeight="27"><window name="col_name" msgTransparent="1" size="100,27"/></template>
      <template_holder><measuredwnd/></template_holder>
    </mclistviewex>
  </root></SOUI>)";

// 100 × 27 pixels of content, counting how often it is measured.
class MeasuredWindow : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"measuredwnd";
    // One count for the whole class, so a test can read it without finding the element inside the
    // placeholder. It only grows here; whoever measures sets it to 0 first.
    static inline int measured = 0;

protected:
    // The width offered is ignored, so the answer is the same on each call and only the number of
    // calls tells one layout pass from another.
    CSize GetContentSize(int) override {
        ++measured;
        return CSize(100, 27);
    }
};

// The skin's name has to match dividerSkin in kDividedHolderLayout, and its colour has to match
// the pixel value that the divider test reads back.
testing::ResourceFiles DividerSkin() {
    testing::ResourceFiles files;
    files.Add("UIDEF", "init",
              R"(<uidef><skin><colorrect name="divider" normal="#00ff00" cornerSize="0"/></skin></uidef>)");
    return files;
}

// Columns shared out by weight over the list's width; a combo box that takes the wheel in
// every row.
constexpr char kWeightedLayout[] = R"(<SOUI size="400,300"><root>
    <mclistviewex name="lv" pos="0,0,-0,-0" headerHeight="30" sbWid="10">
      <header2 name="hd" matchParent="1"><items><item width="300">名称</item><item width="100">Size</item></items></header2>
      <template itemHeight="27">
        <window name="col_name" msgTransparent="1"/>
        <combobox name="col_size" canWheel="1"><items><item text="A"/><item text="B"/></items></combobox>
      </template>
    </mclistviewex>
  </root></SOUI>)";

// These repeat headerHeight="30" and the row height of 27 from the layouts; change them together,
// or the presses land on other rows.
constexpr int kHeader = 30, kRow = 27;
// The middle of a row while the list is scrolled to the top: row 2 gives 30 + 54 + 13 = 97.
// Neither a scroll offset nor dividers are counted. With the 2-pixel dividers row 1 covers 59 to
// 86, so RowY(1) = 70 still hits it, but the error grows by 2 pixels a row.
int RowY(int row) { return kHeader + row * kRow + kRow / 2; }

// Writes down every selection slot the view calls, and the panels it fills per view type.
class LoggingRows : public SMcAdapterBaseEx {
public:
    // The log is held by reference and has to outlive the adapter, which the view shares and may
    // keep longer than the test's own pointer.
    LoggingRows(int count, std::vector<std::string>& log, int view_types = 1)
        : count_(count), view_types_(view_types), log_(log) {}
    int getCount() override { return count_; }
    int getViewTypeCount() override { return view_types_; }
    // View types alternate by row: with two types the even rows are type 0 and the odd rows type
    // 1. With one type the remainder is 0 for every row.
    int getItemViewType(int row, DWORD) override { return row % view_types_; }
    void getView(int row, SWindow* item, pugi::xml_node) override {
        // Both containers are keyed by panel address, so a recycled panel adds nothing to panels,
        // while panel_types collects each view type that the same panel was filled for.
        panels.insert(item);
        panel_types[item].insert(row % view_types_);
        // Each template needs a col_name child, since the result is used unchecked. The second
        // column is left alone because it is a plain window, an edit or a combo box depending on
        // the layout, or not there at all.
        item->FindChildByName(L"col_name")->SetWindowText(L"第 " + std::to_wstring(row) + L" 行");
    }
    std::wstring GetColumnName(int column) const override { return column == 0 ? L"col_name" : L"col_size"; }

    // The slot is logged before the base runs, so anything the base sets off in turn appears after
    // it in the log.
    void SelToggle(int row) override { Log("SelToggle", row), SMcAdapterBaseEx::SelToggle(row); }
    void SelExtendTo(int row) override { Log("SelExtendTo", row), SMcAdapterBaseEx::SelExtendTo(row); }
    void SelSingle(int row) override { Log("SelSingle", row), SMcAdapterBaseEx::SelSingle(row); }
    void SelBegin(int row) override { Log("SelBegin", row), SMcAdapterBaseEx::SelBegin(row); }
    void SelDragTo(int row) override { Log("SelDragTo", row), SMcAdapterBaseEx::SelDragTo(row); }
    void SelEnd() override { log_.push_back("SelEnd"); }
    void MoveSelTo(int at) override { Log("MoveSelTo", at), SMcAdapterBaseEx::MoveSelTo(at); }
    // Records the move and reports success without reordering anything. Rows and selection stay as
    // they were, so a test can drag the same two rows again and again.
    bool MoveRows(int at, const std::vector<int>& rows) override {
        moved.push_back({at, rows});
        return true;
    }
    void OnItemHoldRow(int row) override { Log("OnItemHoldRow", row); }

    struct Move {
        int at;
        std::vector<int> rows;
        // Needed by EXPECT_EQ, which compares whole vectors of moves.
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
    // The order matters: the adapter goes in and the layout runs before the handlers are
    // subscribed, and the log is cleared last. Each test therefore starts with an empty log,
    // whatever the set-up called on the adapter.
    explicit MultiColumnListViews(int rows = 1000, int view_types = 1, const char* layout = kLayout,
                                  testing::ResourceFiles files = {})
        : ui(layout, std::move(files)), adapter(std::make_shared<LoggingRows>(rows, log, view_types)) {
        EXPECT_TRUE(View().SetAdapter(adapter));
        ui.host.UpdateLayout();
        View().GetEventSet().Subscribe(EVT_LV_SELCHANGING, [this](EventArgs& args) {
            auto& e = static_cast<EventLVSelChanging&>(args);
            log.push_back("changing(" + std::to_string(e.iOldSel) + "," + std::to_string(e.iNewSel) + ")");
            // Refuses the change when the new row is refused_row. The entry is pushed first, so a
            // refused change shows up as "changing" with no "changed" after it.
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
    // "No row" has two forms here. After SelSingle(-1) the list holds the single entry -1, while
    // an adapter on which nothing was ever selected returns an empty list; the tests tell the two
    // apart.
    std::vector<int> Selection() const { return adapter->GetSelList(); }
    // Only the press: the gesture stays open until the test sends WM_LBUTTONUP. x = 40 lies in the
    // first column, away from the edits and combo boxes of the second.
    void PlainPress(int row) { ui.Mouse(WM_LBUTTONDOWN, 40, RowY(row), MK_LBUTTON); }

    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, hence the conversion.
    // The cast to WORD keeps the low 16 bits of a negative delta, so -120 travels as 0xFF88. The
    // message is posted, so it has to be pumped before the result can be read.
    void Wheel(int x, int y, int delta) {
        POINT screen{x, y};
        ClientToScreen(ui.host.GetHwnd(), &screen);
        PostMessageW(ui.host.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                     MAKELPARAM(screen.x, screen.y));
        velmora::win32::testing::PumpPending();
        ui.host.UpdateLayout();
    }

    // Declared before the host: closing the host's window still reports to the rows' log.
    std::vector<std::string> log;
    testing::ControlsHost ui;
    std::shared_ptr<LoggingRows> adapter;
    // -2 refuses nothing. -1 would not do as the default, because it is a real value of iNewSel: a
    // press that clears the selection asks for it.
    int refused_row = -2;
};

TEST_F(MultiColumnListViews, APlainClickSelectsTheRowAfterStartingAGestureThere) {
    PlainPress(2);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(2));
    // Clearing an empty selection still raises changing(-1,-1), but no "changed" follows because
    // old and new are equal. In the second click below, row 2 was selected, so there
    // changing(2,-1) is followed by changed(2,-1).
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelSingle(-1)", "changing(-1,-1)", "SelBegin(2)", "SelSingle(2)",
                                                 "changing(-1,2)", "changed(-1,2)", "SelEnd"}));
    EXPECT_EQ(View().GetSel(), 2);
    EXPECT_TRUE(View().GetItemPanel(2)->IsChecked());

    // A refused change puts the adapter's selection back.
    refused_row = 5;
    // The press has already cleared row 2 by the time row 5 is refused: changing(2,-1) passes,
    // since -1 is not the refused row. The refusal therefore falls back to no row, not to row 2,
    // and the adapter gets SelSingle(-1) a second time.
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
    // Extends from row 3, which the Ctrl-press toggled on, so rows 3 to 6 end up selected.
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(6), MK_LBUTTON | MK_SHIFT);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(6));
    EXPECT_EQ(Taken(), (std::vector<std::string>{"SelToggle(3)", "SelEnd", "SelExtendTo(6)", "SelEnd"}));
    EXPECT_EQ(Selection(), (std::vector<int>{3, 4, 5, 6}));
    for (int row : {3, 4, 5, 6}) EXPECT_TRUE(View().GetItemPanel(row)->IsChecked()) << row;
    ui.Mouse(WM_LBUTTONDOWN, 40, RowY(4), MK_LBUTTON | MK_CONTROL);
    EXPECT_FALSE(View().GetItemPanel(4)->IsChecked());
    EXPECT_EQ(Selection(), (std::vector<int>{3, 5, 6}));
    // Three rows are selected in the adapter, yet the view's own single selection is still -1.
    // Ctrl and Shift gestures work on the adapter's list, so GetSel cannot be used to ask whether
    // anything is selected.
    EXPECT_EQ(View().GetSel(), -1);
}

TEST_F(MultiColumnListViews, AMarqueeSelectsFromItsAnchorAndAutoScrollsBelowTheList) {
    // Row 1 becomes the anchor and has to stay the first selected row through every later move,
    // even once the list has scrolled.
    PlainPress(1);
    ui.Mouse(WM_MOUSEMOVE, 60, RowY(4), MK_LBUTTON);
    EXPECT_TRUE(View().IsMarqueeActive());
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 3, 4}));
    // Sideways outside the list nothing scrolls; below it a line every 10 ms.
    ui.Mouse(WM_MOUSEMOVE, 450, RowY(5), MK_LBUTTON);
    // Three timer periods of 10 ms, so a band that scrolled for a sideways exit would have moved
    // by now.
    ui.Advance(30);
    EXPECT_EQ(View().GetScrollPos(true), 0);
    ui.Mouse(WM_MOUSEMOVE, 60, 320, MK_LBUTTON);
    ui.Advance(10);
    ui.Advance(10);
    EXPECT_GT(View().GetScrollPos(true), 0);
    // The last row that has a panel. The cursor is held below the list, so the band has to reach
    // exactly this row after the scroll.
    const int last = View().GetFirstVisibleRow() + View().GetVisiblePanelCount() - 1;
    EXPECT_EQ(Selection().back(), last);
    EXPECT_EQ(Selection().front(), 1);
    ui.Mouse(WM_LBUTTONUP, 60, 320);
    EXPECT_FALSE(View().IsMarqueeActive());
    // Read after the release: five more timer periods may not move the list, which shows that the
    // auto-scroll ended with the gesture.
    const int pos = View().GetScrollPos(true);
    ui.Advance(50);
    EXPECT_EQ(View().GetScrollPos(true), pos);
    EXPECT_EQ(log.back(), "SelEnd");
}

TEST_F(MultiColumnListViews, HoldingAPlainPressOverARowReportsTheHold) {
    PlainPress(2);
    // No time has passed since the press, so this move is below kHoldDelayMs and reports nothing.
    // After 101 ticks the next two moves each report the hold: it is repeated per move, not once
    // per press.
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
    // Selects rows 1 and 2 with a rubber band. The press in DragTo then lands on a selected row,
    // which is what makes it start a drag instead of a new band.
    DraggedRows() : MultiColumnListViews(5) {
        PlainPress(1);
        ui.Mouse(WM_MOUSEMOVE, 40, RowY(2), MK_LBUTTON);
        ui.Mouse(WM_LBUTTONUP, 40, RowY(2));
        EXPECT_EQ(Selection(), (std::vector<int>{1, 2}));
    }
    // Presses a selected row, holds, and moves to `y` (and `x`).
    void DragTo(int y, int x = 40) {
        // The wait of 150 ticks has to come between press and move, because a move within
        // kHoldDelayMs (100) does not arm the drag.
        PlainPress(1);
        ui.Advance(150);
        ui.Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON);
        EXPECT_TRUE(View().IsDragArmed());
    }
};

TEST_F(DraggedRows, DropIndicesFollowTheHalfOfTheRowUnderTheCursor) {
    // Row 3 covers y 111 to 138, so 114 is in its upper half and gives index 3, while 135 is in
    // the lower half and gives 4. The last row ends at 165; y = 246 is below it but inside the
    // 300-pixel list, and counts as the end, index 5. The index is where the rows are inserted, so
    // it can equal the row count.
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
    // y = 87 is in row 2, itself one of the dragged rows, so the drop has no target.
    DragTo(kHeader + 2 * kRow + 3);
    ui.Mouse(WM_LBUTTONUP, 40, kHeader + 2 * kRow + 3);
    DragTo(RowY(4));
    // Losing the focus ends the drag while the button is still down; the release that follows on
    // row 4, otherwise a valid target, must not move anything.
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
    // Taken at offset 0, where ten 27-pixel rows fill the 270 pixels below the header exactly. A
    // step of 13 pixels leaves partial rows at top and bottom, which makes eleven in view, hence
    // the one extra panel allowed. The 200 steps pass about 96 rows, so a view that did not
    // recycle would exceed that by far.
    const std::size_t first = adapter->panels.size();
    for (int step = 0; step < 200; ++step) View().SetScrollPos(true, View().GetScrollPos(true) + 13);
    EXPECT_LE(adapter->panels.size(), first + 1);
}

class TwoViewTypes : public MultiColumnListViews {
protected:
    TwoViewTypes() : MultiColumnListViews(1000, 2) {}
};

TEST_F(TwoViewTypes, APanelOnlyEverShowsRowsOfItsViewType) {
    // Each step of one row brings in a row of the other type, so a panel handed to whichever row
    // came next would soon collect both types.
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
    // There is no row at this height in an empty list, so the band starts from -1. SelBegin(-1)
    // comes before the clearing here, whereas a press on a row clears first.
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
    // This log dies before the view does, so the fixture's adapter is put back further down,
    // before the test ends.
    std::vector<std::string> other_log;
    EXPECT_TRUE(View().SetAdapter(std::make_shared<LoggingRows>(3, other_log)));
    EXPECT_EQ(View().GetCapturePanel(), nullptr);
    EXPECT_EQ(View().GetHoverPanel(), nullptr);
    // The rest of the interrupted gesture arrives after its panel is gone; the view has to take
    // the move and the release without using the old panel.
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(1), MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(1));

    // Scrolling the holding row out of view recycles its panel.
    ASSERT_TRUE(View().SetAdapter(adapter));
    PlainPress(0);
    ASSERT_NE(View().GetCapturePanel(), nullptr);
    View().SetScrollPos(true, 50 * kRow);
    EXPECT_EQ(View().GetCapturePanel(), nullptr);
}

// Writes down the key-downs it is sent.
class KeyLog : public SWindow {
public:
    std::vector<UINT> keys;

protected:
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
};

TEST_F(MultiColumnListViews, EscAndEnterGoToTheOwnerWhileTheArrowsMoveTheSelection) {
    // A local that dies before the view, so the test takes it off again with SetOwner(nullptr) at
    // the end.
    KeyLog owner;
    View().SetOwner(&owner);
    View().SetSel(2);
    View().SetFocus();
    ui.Press(VK_ESCAPE);
    ui.Press(VK_RETURN);
    ui.Press(VK_DOWN);
    EXPECT_EQ(owner.keys, (std::vector<UINT>{VK_ESCAPE, VK_RETURN}));
    EXPECT_EQ(View().GetSel(), 3);
    View().SetOwner(nullptr);
}

TEST_F(MultiColumnListViews, ScrollBarsCanBeKeptHiddenWhileTheKeysStillScroll) {
    // Both bars are needed at this width, and that is asserted first; otherwise their absence
    // later would prove nothing about the attributes.
    View().SetAttribute(L"pos", L"0,0,200,-0");
    ui.host.UpdateLayout();
    ASSERT_TRUE(View().HasScrollBar(false));  // 250 pixels of columns in 200
    ASSERT_TRUE(View().HasScrollBar(true));
    View().SetAttribute(L"hscrollshow", L"0");
    View().SetAttribute(L"vscrollshow", L"false");
    View().RequestRelayout();
    ui.host.UpdateLayout();
    EXPECT_FALSE(View().HasScrollBar(false));
    EXPECT_FALSE(View().HasScrollBar(true));
    View().SetFocus();
    ui.Press(VK_END);
    // Row 999 has a panel only if End really scrolled there, and its bottom edge has to be within
    // the 300-pixel view.
    ASSERT_NE(View().GetItemPanel(999), nullptr);
    EXPECT_LE(View().GetItemPanel(999)->GetWindowRect().bottom, 300);
}

class WeightedColumns : public MultiColumnListViews {
protected:
    WeightedColumns() : MultiColumnListViews(1000, 1, kWeightedLayout) {}
    // Every cell of the rows in view stands under its column.
    void ExpectCellsUnderTheirColumns() {
        // Compares window rectangles of cells and header items for the first three rows in view. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        const SHeaderCtrl& header = ui.Get<SHeaderCtrl>(L"hd");
        for (int row = View().GetFirstVisibleRow(); row < View().GetFirstVisibleRow() + 3; ++row) {
            SItemPanel* panel = View().GetItemPanel(row);
            ASSERT_NE(panel, nullptr);
            for (int column = 0; column < 2; ++column) {
                const CRect cell = panel->FindChildByName(adapter->GetColumnName(column))->GetWindowRect();
                EXPECT_EQ(cell.left, header.GetItemRect(column).left) << row << "," << column;
                EXPECT_EQ(cell.right, header.GetItemRect(column).right) << row << "," << column;
            }
        }
    }
};

TEST_F(WeightedColumns, CellsFollowTheColumnsTheHeaderSharedOut) {
    // 390 pixels (the list less its bar) shared 3:1.
    EXPECT_EQ(ui.Get<SHeaderCtrl>(L"hd").GetItem(1).cx, 390 / 4);
    ExpectCellsUnderTheirColumns();
    View().SetAttribute(L"pos", L"0,0,250,-0");
    ui.host.UpdateLayout();
    EXPECT_EQ(ui.Get<SHeaderCtrl>(L"hd").GetItem(1).cx, 240 / 4);
    ExpectCellsUnderTheirColumns();
}

TEST_F(WeightedColumns, TheWheelGoesToTheSelectedRowFirst) {
    View().SetSel(1);
    auto& combo = static_cast<SComboBase&>(*View().GetItemPanel(1)->FindChildByName(L"col_size"));
    // Inside the second column, which takes the last quarter of the 390 pixels, so the pointer is
    // over a combo box in any row.
    const int combo_x = 350;
    Wheel(combo_x, RowY(1), -WHEEL_DELTA);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(View().GetScrollPos(true), 0);
    // Outside the selected row's elements, or over another row, the list scrolls.
    Wheel(40, RowY(1), -WHEEL_DELTA);
    const int scrolled = View().GetScrollPos(true);
    EXPECT_GT(scrolled, 0);
    View().SetScrollPos(true, 0);
    Wheel(combo_x, RowY(3), -WHEEL_DELTA);
    // Row 3 has the same combo box under the pointer but is not selected, so the list scrolls by
    // the same amount as before and the combo box of row 1 keeps its item.
    EXPECT_EQ(View().GetScrollPos(true), scrolled);
    EXPECT_EQ(combo.GetCurSel(), 0);
}

class PlaceholderRow : public MultiColumnListViews {
protected:
    explicit PlaceholderRow(int rows = 5) : MultiColumnListViews(rows, 1, kHolderLayout) {}
    int HolderTop() { return View().GetHolderPanel()->GetWindowRect().top; }
};

TEST_F(PlaceholderRow, StandsAfterTheLastRowAndTakesNoDrop) {
    ASSERT_NE(View().GetHolderPanel(), nullptr);
    EXPECT_EQ(View().GetHolderIndex(), 5);
    // Five rows end at 30 + 135 = 165, and the placeholder takes the next slot at the height of a
    // row.
    EXPECT_EQ(HolderTop(), kHeader + 5 * kRow);
    EXPECT_EQ(View().GetHolderPanel()->GetWindowRect().Height(), kRow);
    EXPECT_NE(View().GetHolderPanel()->FindChildByName(L"add"), nullptr);

    // Rows 1 and 2 selected, dragged onto the placeholder: nothing moves.
    PlainPress(1);
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(2), MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(2));
    PlainPress(1);
    ui.Advance(150);
    // RowY(5) = 178 is inside the placeholder. Without one, a drop below the last row would move
    // the rows to the end; here it is refused.
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(5), MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 40, RowY(5));
    EXPECT_EQ(adapter->moved, std::vector<LoggingRows::Move>{});

    // A click on it clears the selected row.
    View().SetSel(3);
    ui.Click(40, RowY(5));
    EXPECT_EQ(View().GetSel(), -1);
}

class DividedPlaceholder : public MultiColumnListViews {
protected:
    DividedPlaceholder() : MultiColumnListViews(5, 1, kDividedHolderLayout, DividerSkin()) {}
};

TEST_F(DividedPlaceholder, IsHoveredAndDividedLikeARow) {
    SItemPanel* holder = View().GetHolderPanel();
    ASSERT_NE(holder, nullptr);
    const CRect slot = holder->GetWindowRect();
    // Each row takes 27 + 2 pixels, so the sixth slot starts at 30 + 5 × 29 = 175.
    EXPECT_EQ(slot.top, kHeader + 5 * (kRow + 2));

    ui.Mouse(WM_MOUSEMOVE, 40, slot.top + 10);
    EXPECT_EQ(View().GetHoverPanel(), holder);
    EXPECT_TRUE(holder->GetState() & WndState_Hover);
    ui.Mouse(WM_MOUSEMOVE, 40, RowY(1));
    EXPECT_FALSE(holder->GetState() & WndState_Hover);
    EXPECT_TRUE(View().GetItemPanel(1)->GetState() & WndState_Hover);
    ui.Mouse(WM_MOUSEMOVE, 40, slot.top + 10);
    // Leaving the window is a separate path from moving to another row: no panel takes the hover
    // over, so the placeholder has to lose its state through this message.
    PostMessageW(ui.host.GetHwnd(), WM_MOUSELEAVE, 0, 0);
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(View().GetHoverPanel(), nullptr);
    EXPECT_FALSE(holder->GetState() & WndState_Hover);

    SOffscreen shot(400, 300);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 400, 300));
    constexpr std::uint32_t kGreen = 0xFF00FF00;
    // Row 0 covers y 30 to 56, so 57 is the first divider pixel. The bottom of a rectangle is
    // exclusive, so slot.bottom + 1 is the second of the placeholder's two.
    EXPECT_EQ(shot.Pixel(40, kHeader + kRow), kGreen);   // under row 0
    EXPECT_EQ(shot.Pixel(40, slot.bottom + 1), kGreen);  // under the placeholder
}

TEST(FlexiblePlaceholder, AScrollLaysItsContentOutWithoutMeasuringItForEveryRow) {
    // Built without the shared fixture because the layout names the element measuredwnd, whose
    // class has to be registered along with the viewer's controls.
    testing::ControlHost ui(kFlexibleHolderLayout, {}, [](SApplication& app) {
        RegisterViewerControls(app);
        app.RegisterWindowClass<MeasuredWindow>();
    });
    std::vector<std::string> log;
    auto& view = ui.Get<SMCListViewEx>(L"lv");
    ASSERT_TRUE(view.SetAdapter(std::make_shared<LoggingRows>(1000, log)));
    ui.host.UpdateLayout();
    // Zeroes the shared count, runs the change and returns how many measurements that change alone
    // caused.
    const auto measured_by = [&](const std::function<void()>& change) {
        MeasuredWindow::measured = 0;
        change();
        return MeasuredWindow::measured;
    };
    // The baseline: what laying out the placeholder's children costs by itself. A scroll by one
    // row has to cost the same, so asking for the placeholder's height while placing the rows adds
    // no measurement.
    const int own_layout = measured_by([&] { view.GetHolderPanel()->UpdateChildrenPosition(); });
    // The placeholder's height is known from the layout; the rows after it ask for it again.
    EXPECT_EQ(measured_by([&] { view.SetScrollPos(true, view.GetScrollPos(true) + kRow); }), own_layout);
}

class EditableRows : public MultiColumnListViews {
protected:
    EditableRows() : MultiColumnListViews(5, 1, kEditRowsLayout) {}
};

TEST_F(EditableRows, TheSelectedRowKeepsItsFocusedElementWhileTheListIsAway) {
    View().SetSel(2);
    // x = 200 is in the second column (150 to 250), so the press reaches the edit. The view and
    // the edit then both report focus: the view has it in the window, the edit within its row.
    ui.Click(200, RowY(2));
    SWindow& edit = *View().GetItemPanel(2)->FindChildByName(L"col_size");
    EXPECT_TRUE(View().IsFocused());
    EXPECT_TRUE(edit.IsFocused());
    ui.Type(L"ab");

    ui.Click(200, 280);  // the edit below the list
    EXPECT_FALSE(edit.IsFocused());
    ui.Type(L"x");
    ui.Click(40, RowY(2));  // back on the row, beside its edit
    EXPECT_TRUE(edit.IsFocused());
    ui.Type(L"c");
    // "x" went to the other edit, and "c" was appended after the press beside the edit, so the
    // text survived along with the focus.
    EXPECT_EQ(edit.GetWindowText(), L"abc");
    EXPECT_EQ(ui.Get(L"other").GetWindowText(), L"x");

    // Once another row is selected the element gives the focus up for good.
    View().SetSel(3);
    EXPECT_FALSE(edit.IsFocused());
    // Away and back again: regaining the focus must not revive an element of a row that is no
    // longer selected.
    View().KillFocus();
    View().SetFocus();
    EXPECT_FALSE(edit.IsFocused());
}

TEST_F(EditableRows, TheHoveredRowsElementGivesTheTip) {
    testing::CountingTooltipFactory factory;
    testing::TipHost tips(ui, factory);
    // The list of the tip host's own window, not the fixture's View(), so it needs an adapter of
    // its own.
    auto& view = *tips.host.FindChildByName2<SMCListViewEx>(L"lv");
    ASSERT_TRUE(view.SetAdapter(std::make_shared<LoggingRows>(5, log)));
    tips.host.UpdateLayout();
    const auto edit_of = [&](int row) { return view.GetItemPanel(row)->FindChildByName(L"col_size")->GetWindowRect(); };
    tips.Move(200, RowY(1));
    tips.Move(210, RowY(1));
    tips.Move(200, RowY(2));  // the same tip, over another row
    // Both edits have the same tip text, so only the rectangle differs. The second tip has to
    // replace the first without a drop in between; the single drop comes when the pointer leaves
    // the edits.
    EXPECT_EQ(factory.dropped, 0);
    tips.Move(40, RowY(2));  // beside the edit: the view has no tip of its own
    EXPECT_EQ(factory.given, (std::vector<testing::CountingTooltipFactory::GivenTip>{{L"输入大小", edit_of(1)},
                                                                                     {L"输入大小", edit_of(2)}}));
    EXPECT_EQ(factory.dropped, 1);
}

class PlaceholderUnderManyRows : public PlaceholderRow {
protected:
    PlaceholderUnderManyRows() : PlaceholderRow(1000) {}
};

TEST_F(PlaceholderUnderManyRows, TakesTheLastSlotInViewAndPushesItsRowDown) {
    // 270 pixels of list: ten slots, the tenth for the placeholder.
    EXPECT_EQ(View().GetHolderIndex(), 9);
    // The placeholder starts at 273 and fills the list down to 300. Row 9 moves to 30 + 270 = 300,
    // just past the lower edge, but still has a panel.
    EXPECT_EQ(HolderTop(), kHeader + 9 * kRow);
    EXPECT_EQ(View().GetItemPanel(8)->GetWindowRect().top, kHeader + 8 * kRow);
    ASSERT_NE(View().GetItemPanel(9), nullptr);
    EXPECT_EQ(View().GetItemPanel(9)->GetWindowRect().top, kHeader + 10 * kRow);
    // At the bottom it follows the last row.
    View().SetFocus();
    ui.Press(VK_END);
    // Scrolled to the end, the last row finishes early enough for the placeholder to follow it, so
    // its index equals the row count.
    EXPECT_EQ(View().GetHolderIndex(), 1000);
    EXPECT_EQ(HolderTop(), View().GetItemPanel(999)->GetWindowRect().bottom);
}

}  // namespace
}  // namespace SOUI
