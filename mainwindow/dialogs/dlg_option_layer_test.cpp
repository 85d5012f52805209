/*
 * Runs the layer dialog modally on a small drawing and checks its rows, its buttons and its size.
 * The fixture opens the drawing; each test then lets on_run read rows or press buttons and end the
 * dialog. What the list shows is read from the row panels through Rows and Button, while IsOff
 * asks the drawing database, so the tests can tell a change of display from a change of the layer
 * itself. Several tests address layers by row number and so depend on the order given in the first
 * test.
 */
#include "mainwindow/dialogs/dlg_option_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mainwindow/dialogs/testing/dialogs_app.h"
#include "mainwindow/dialogs/testing/layered_drawing.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/soui/item_panel.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "ui/controls/mc_list_view_ex.h"

namespace SOUI {
namespace {

using Dialog = testing::Scripted<SDlgOptionLayer>;

class LayerDialog : public dialogs_test::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        ASSERT_TRUE(app.ok) << ToUtf8(app.app.LastError());
        OpenDrawing();
    }

    // What one list row shows; the defaulted comparison lets whole lists be compared at once.
    struct Row {
        std::wstring name;
        std::wstring skin;
        COLORREF colour;
        bool operator==(const Row&) const = default;
    };
    // Reads the rows from their panels, top to bottom. Each row is scrolled into view and laid out
    // first, because a row out of view may have no panel. A row still without one is left out, so
    // the result can be shorter than the adapter's count.
    static std::vector<Row> Rows(Dialog& d) {
        std::vector<Row> rows;
        auto* list = d.FindChildByName2<SMCListViewEx>(L"lst_layers");
        d.UpdateLayout();
        for (int row = 0; row < list->GetAdapter()->getCount(); ++row) {
            list->EnsureVisible(row);
            d.UpdateLayout();
            SItemPanel* panel = list->GetItemPanel(row);
            if (!panel) continue;
            ISkinObj* skin = panel->FindChildByName(L"wnd_visible")->GetBkgndSkin();
            rows.push_back({panel->FindChildByName(L"wnd_name")->GetWindowText(), skin ? skin->GetName() : L"",
                            panel->FindChildByName(L"wnd_color")->GetBkgndColor()});
        }
        return rows;
    }
    // The visibility button of a row, scrolled into view and laid out first so that its panel
    // exists.
    static SWindow* Button(Dialog& d, int row) {
        d.UpdateLayout();
        auto* list = d.FindChildByName2<SMCListViewEx>(L"lst_layers");
        list->EnsureVisible(row);
        d.UpdateLayout();
        return list->GetItemPanel(row)->FindChildByName(L"wnd_visible");
    }
    // Opens the layer record anew on each call, so it sees the state stored in the drawing and not
    // what the list shows.
    bool IsOff(const wchar_t* name) const {
        OdDbLayerTablePtr table = console->GetCadData()->GetDatabase()->getLayerTableId().safeOpenObject();
        OdDbLayerTableRecordPtr layer = table->getAt(name).safeOpenObject();
        return layer->isOff();
    }

    testing::DialogsApp app;
};

TEST_F(LayerDialog, ListsEveryLayerWithItsStateColourAndName) {
    Dialog dialog(console);
    std::vector<Row> rows;
    dialog.on_run = [&](Dialog& d) {
        rows = Rows(d);
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    // 门窗 is the one layer that starts switched off, hence its hide skin. Rows 2, 3 and 4 are the
    // ones the other tests click.
    const std::vector<Row> expected = {
        {L"0", L"lms_btn_layer_show", RGBA(0xFF, 0xFF, 0xFF, 0xFF)},
        {L"Defpoints", L"lms_btn_layer_show", RGBA(0xFF, 0xFF, 0xFF, 0xFF)},
        {L"墙体", L"lms_btn_layer_show", RGBA(0xFF, 0x00, 0x00, 0xFF)},
        {L"门窗", L"lms_btn_layer_hide", RGBA(0x20, 0x80, 0xC0, 0xFF)},
        {L"标注", L"lms_btn_layer_show", RGBA(0x00, 0xFF, 0x00, 0xFF)},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(LayerDialog, EachClickFlipsTheLayerAndRedrawsTheViewOnce) {
    // The starting count; each click must raise it by exactly one, so the four clicks end at
    // before + 4.
    const int before = PaintsAfterPumping();
    // The clicks build on each other: 墙体 goes off and comes back on, 门窗 starts off and so comes
    // on.
    const struct {
        int row;
        const wchar_t* layer;
        bool off_after;
        const wchar_t* skin_after;
    } clicks[] = {
        {2, L"墙体", true, L"lms_btn_layer_hide"},
        {2, L"墙体", false, L"lms_btn_layer_show"},
        {3, L"门窗", false, L"lms_btn_layer_show"},
        // the current layer goes off like any other
        {4, L"标注", true, L"lms_btn_layer_hide"},
    };
    Dialog dialog(console);
    dialog.on_run = [&](Dialog& d) {
        int expected_paints = before;
        for (const auto& c : clicks) {
            // The layer is checked before the view and the row, so a failure tells which of the
            // three did not follow the click.
            Button(d, c.row)->FireCommand();
            EXPECT_EQ(IsOff(c.layer), c.off_after) << ToUtf8(c.layer);
            EXPECT_EQ(PaintsAfterPumping(), ++expected_paints) << ToUtf8(c.layer);
            EXPECT_EQ(Rows(d)[static_cast<std::size_t>(c.row)].skin, c.skin_after) << ToUtf8(c.layer);
        }
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);

    // what changed stays, and shows when the dialog is opened again
    Dialog again(console);
    std::vector<Row> rows;
    again.on_run = [&](Dialog& d) {
        rows = Rows(d);
        d.FindChildByName(L"btn_close")->FireCommand();
    };
    EXPECT_EQ(again.DoModal(app.owner), IDCLOSE);
    // Stops the test here if rows are missing, since the next lines index up to 4.
    ASSERT_EQ(rows.size(), 5u);
    // The third click switched this layer on and the fourth switched the next one off; a new
    // dialog must read both from the drawing.
    EXPECT_EQ(rows[3].skin, L"lms_btn_layer_show");
    EXPECT_EQ(rows[4].skin, L"lms_btn_layer_hide");
    EXPECT_TRUE(IsOff(L"标注"));
}

TEST_F(LayerDialog, RowsCannotBeSelectedAndEscClosesWithoutChanges) {
    Dialog dialog(console);
    std::vector<int> selected;
    dialog.on_run = [&](Dialog& d) {
        auto* list = d.FindChildByName2<SMCListViewEx>(L"lst_layers");
        d.UpdateLayout();
        // The point lies 4 pixels inside the left edge of the name and at half its height, so the
        // click hits the name and not the button.
        const CRect name = list->GetItemPanel(2)->FindChildByName(L"wnd_name")->GetWindowRect();
        const LPARAM at = MAKELPARAM(name.left + 4, name.top + name.Height() / 2);
        SendMessageW(d.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(d.GetHwnd(), WM_LBUTTONUP, 0, at);
        auto* adapter = static_cast<CAdtrLayers*>(list->GetAdapter());
        selected = adapter->GetSelList();
        // Selection is asked for in two ways, as a list and row by row, and gathered in one
        // vector, so an empty vector means neither reports any.
        for (int row = 0; row < adapter->getCount(); ++row) {
            if (adapter->IsSelected(row)) selected.push_back(row);
        }
        SetFocus(d.GetHwnd());
        // Posted, so the key is handled by the dialog's message loop once on_run has returned.
        PostMessageW(d.GetHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(dialog.DoModal(app.owner), IDCLOSE);
    EXPECT_TRUE(selected.empty());
    // 墙体 is the row clicked above and must still be on; 门窗 must still be off, as it was when the
    // drawing was opened.
    EXPECT_FALSE(IsOff(L"墙体"));
    EXPECT_TRUE(IsOff(L"门窗"));
}

TEST_F(LayerDialog, ARecordThatCannotBeOpenedLeavesItsRowEmptyAndTheProgramRunning) {
    Dialog dialog(console);
    // the record goes after the list was made
    OdDbLayerTablePtr table = console->GetCadData()->GetDatabase()->getLayerTableId().safeOpenObject();
    // The dialog above already holds its adapter, so the row for 墙体 remains although its record is
    // erased.
    OdDbObjectPtr(table->getAt(L"墙体").safeOpenObject(OdDb::kForWrite))->erase();
    std::vector<Row> rows;
    // Both start as true, the opposite of what is expected, so they must really be set in on_run.
    bool toggled = true, button_enabled = true;
    dialog.on_run = [&](Dialog& d) {
        rows = Rows(d);
        button_enabled = !Button(d, 2)->IsDisabled();
        // Asks the adapter directly, without going through the disabled button; it must refuse
        // with false.
        toggled = dialog.Adapter()->ToggleLayer(2);
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    // The erased layer keeps its place: there are still five rows, and 门窗 stays at row 3.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].name, L"");
    EXPECT_EQ(rows[3].name, L"门窗");
    EXPECT_FALSE(button_enabled);
    EXPECT_FALSE(toggled);
}

TEST_F(LayerDialog, ALongNameIsShortenedInTheMiddleWithTheWholeNameAsTip) {
    // 71 characters in all: 6 before the repeated one, 60 of it and 5 after.
    const std::wstring name = L"建筑-一层-" + std::wstring(60, L'墙') + L"-外墙保温";
    // A console of its own, so the long name does not touch the fixture's drawing.
    auto drawing = std::make_shared<CCadConsole>();
    Open(*drawing->GetCadData(), MakeDrawing("long.dxf", "doc = ezdxf.new('R2010')\ndoc.layers.add('" +
                                                             W2Utf8(name) + "')\ndoc.saveas(sys.argv[1])\n"));
    Dialog dialog(drawing);
    std::wstring shown, tip;
    dialog.on_run = [&](Dialog& d) {
        // The added layer is at row 2, after 0 and Defpoints. The name is found from two levels
        // above the button, as the two do not share a direct parent.
        SWindow* text = Button(d, 2)->GetParent()->GetParent()->FindChildByName(L"wnd_name");
        shown = text->GetWindowText();
        tip = text->GetToolTipText();
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    ASSERT_NE(shown.find(L"..."), std::wstring::npos) << ToUtf8(shown);
    // Only the middle may be cut: the first three and the last four characters must survive around
    // the dots.
    EXPECT_EQ(shown.substr(0, 3), L"建筑-");
    EXPECT_EQ(shown.substr(shown.size() - 4), L"外墙保温");
    EXPECT_EQ(tip, name);
}

TEST_F(LayerDialog, ShowsAtItsSizeCentredOnItsOwner) {
    Dialog dialog(console);
    RECT rect{};
    dialog.on_run = [&](Dialog& d) {
        // Read while the dialog is running, as its window is needed for this.
        rect = testing::WindowRectOf(d.GetHwnd());
        d.EndDialog(IDCLOSE);
    };
    dialog.DoModal(app.owner);
    const RECT owner = testing::WindowRectOf(app.owner);
    EXPECT_EQ(rect.right - rect.left, 461);
    EXPECT_EQ(rect.bottom - rect.top, 372);
    // Centres are compared with one pixel to spare, because whole-number halving rounds: a width
    // of 461 has no exact middle pixel edge.
    EXPECT_NEAR((rect.left + rect.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

}  // namespace
}  // namespace SOUI
