/*
 * These tests drive the conversion window without a real pointer: helpers fire commands and events
 * at named elements, the window passes them to the current mode, and the checks read the model's
 * options and rows or the elements themselves. The prompts_ fake supplies picked files and folders
 * and counts the tips and notices. WindowTest covers the window and its page choices, and RowsTest
 * adds a PDF list whose row panels exist once the window has been laid out. The last test
 * exercises the selection list alone, without a window.
 */
#include "convert/dlg_convert.h"

#include <gtest/gtest.h>

#include "convert/cnv_ui.h"
#include "convert/model_test_support.h"
#include "convert/testing/convert_app.h"
#include "platform/soui/combo_base.h"
#include "platform/soui/header_ctrl.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/mc_list_view.h"
#include "platform/soui/progress.h"
#include "platform/win32/message_clock.h"
#include "ui/controls/edit_ex.h"

namespace {

using convert_test::ModelTest;
using SOUI::SComboBase;
using SOUI::SWindow;

// Holds the window together with the application kit it needs. kit_ is declared before window_, so
// the window is also destroyed first if TearDown does not get to it.
class WindowTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(kit_.ok) << W2Utf8(kit_.error);
        window_ = std::make_unique<SOUI::SDlgConvert>(prompts_);
        ASSERT_TRUE(window_->Create()) << W2Utf8(kit_.app.LastError());
        // Sends the output of all five modes into the temporary folder. This relies on Create
        // having built the models already.
        for (int mode = 0; mode <= 4; ++mode) window_->Model(mode)->Options().outDir = OutDir();
    }
    void TearDown() override {
        // The window is released before the base fixture takes down what the window was using.
        window_.reset();
        ModelTest::TearDown();
    }
    // The element of the current mode's page.
    SWindow* PageElement(const wchar_t* name) {
        // The search starts at the current page because pages share names: cbx_fmt, for one, is
        // used below on the image, format and version pages.
        return window_->Model(window_->CurrentMode())->PageUi()->Page()->FindChildByName(name);
    }
    // Chooses the combo's item as a user does: the selection change reaches the window.
    void Choose(const wchar_t* combo, int index) {
        auto* box = dynamic_cast<SComboBase*>(PageElement(combo));
        // A failed assertion here leaves just this helper; the calling test goes on with its next
        // line.
        ASSERT_NE(box, nullptr);
        box->SetCurSel(index);
    }
    // Clicks the item in the combo's drop-down list, as a user does.
    void Pick(const wchar_t* combo, int index) {
        auto* box = dynamic_cast<SComboBase*>(PageElement(combo));
        ASSERT_NE(box, nullptr);
        // Works through the list box and its command, so that picking the item already shown still
        // counts as a choice. The version check below depends on that.
        box->GetListBox()->SetCurSel(index, true);
        box->GetListBox()->FireCommand();
    }
    void Click(SWindow* element) {
        ASSERT_NE(element, nullptr);
        element->FireCommand();
    }
    // Collects every checked button, not the first one found, so that two modes checked at once
    // would fail the comparison.
    std::vector<std::wstring> CheckedModeButtons() {
        std::vector<std::wstring> checked;
        for (const wchar_t* name : {L"btn_cad2pdf", L"btn_cad2bmp", L"btn_pdf2cad", L"btn_cad2ver", L"btn_cad2cad"})
            if (window_->FindChildByName(name)->IsChecked()) checked.push_back(name);
        return checked;
    }

    convert_test::ConvertApp kit_;
    std::unique_ptr<SOUI::SDlgConvert> window_;
};

TEST_F(WindowTest, OpensOnCadToPdfAndShowsThePlaceholderUntilFilesAreAdded) {
    EXPECT_EQ(window_->CurrentMode(), kCnvCad2Pdf);
    EXPECT_EQ(CheckedModeButtons(), (std::vector<std::wstring>{L"btn_cad2pdf"}));
    EXPECT_TRUE(PageElement(L"wnd_welcome")->IsVisible());
    EXPECT_FALSE(PageElement(L"lst_file")->IsVisible());
    EXPECT_TRUE(PageElement(L"btn_start_convert")->IsDisabled());

    prompts_->picked = Drawings({"a.dxf", "b.dxf", "c.dxf"});
    // The placeholder's name reaches AddFilesByDialog through the window, and the fake answers
    // with the three drawings set above.
    Click(PageElement(L"wnd_add_file"));
    EXPECT_FALSE(PageElement(L"wnd_welcome")->IsVisible());
    EXPECT_TRUE(PageElement(L"lst_file")->IsVisible());
    EXPECT_FALSE(PageElement(L"btn_start_convert")->IsDisabled());
    auto* list = dynamic_cast<SOUI::SMCListView*>(PageElement(L"lst_file"));
    // The header carries the row count in full-width brackets, so it has to follow each change of
    // the list.
    EXPECT_EQ(list->GetHeaderCtrl()->GetItem(0).text, L"文件名称（3）");
}

// The list repaints the rows' progress every 100 ms while the window shows; the hidden window
// (its state for most of the program's life) never wakes the program.
TEST_F(WindowTest, RepaintsItsListOnlyWhileItShows) {
    // The window from SetUp is dropped and a new one made under the virtual clock, so that its
    // timer runs on the time this test advances.
    window_.reset();
    velmora::win32::ScopedVirtualClock clock;
    window_ = std::make_unique<SOUI::SDlgConvert>(prompts_);
    ASSERT_TRUE(window_->Create());
    const HWND hwnd = window_->GetHwnd();
    ShowWindow(hwnd, SW_HIDE);
    // Moves the clock by one refresh period and drains the timer messages of this window. Other
    // timer ids are removed as well but do not count as a refresh.
    auto refresh_due = [&] {
        clock.Advance(SOUI::SDlgConvert::kRefreshMs);
        MSG msg;
        bool due = false;
        while (PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) due |= msg.wParam == SOUI::SDlgConvert::kRefreshTimer;
        return due;
    };
    EXPECT_FALSE(refresh_due());
    window_->ShowNear(nullptr);
    EXPECT_TRUE(refresh_due());
    // A second period proves that the timer repeats and is not a single shot.
    EXPECT_TRUE(refresh_due());
    // Hiding sends WM_SHOWWINDOW with a zero wparam, where the window stops the timer; the next
    // period must then stay silent.
    ASSERT_TRUE(window_->TryHide());
    EXPECT_FALSE(refresh_due());
}

TEST_F(WindowTest, ABusyModeKeepsTheWindowAndItsModeWithTheTip) {
    prompts_->picked = Drawings({"a.dxf", "b.dxf"});
    Click(window_->FindChildByName(L"btn_add_file"));
    // The window has to be visible here, or the later check that it refused to hide would prove
    // nothing.
    window_->ShowNear(nullptr);
    Click(PageElement(L"btn_start_convert"));
    EXPECT_EQ(PageElement(L"btn_start_convert")->GetWindowText(), L"结束转换");

    Click(window_->FindChildByName(L"btn_cad2bmp"));
    EXPECT_EQ(window_->CurrentMode(), kCnvCad2Pdf);
    // The refused click must also leave the check mark on the old button, which UpdateModeButtons
    // restores from the unchanged mode.
    EXPECT_EQ(CheckedModeButtons(), (std::vector<std::wstring>{L"btn_cad2pdf"}));
    SendMessageW(window_->GetHwnd(), WM_CLOSE, 0, 0);
    Click(window_->FindChildByName(L"btn_close"));
    EXPECT_TRUE(IsWindowVisible(window_->GetHwnd()));
    // One tip for each refusal: the mode button, WM_CLOSE and the close button.
    EXPECT_EQ(prompts_->busyTips, 3);

    PumpUntil([&] { return !window_->Model(kCnvCad2Pdf)->IsRunning(); });
    EXPECT_EQ(PageElement(L"btn_start_convert")->GetWindowText(), L"开始转换");
    Click(window_->FindChildByName(L"btn_cad2bmp"));
    EXPECT_EQ(CheckedModeButtons(), (std::vector<std::wstring>{L"btn_cad2bmp"}));
    SendMessageW(window_->GetHwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(window_->GetHwnd()));
    // Closing hides the window without destroying it, so the checks after ShowNear find the chosen
    // mode and the two rows of the other mode kept.
    EXPECT_TRUE(IsWindow(window_->GetHwnd()));
    window_->ShowNear(nullptr);
    EXPECT_EQ(window_->CurrentMode(), kCnvCad2Image);
    EXPECT_EQ(window_->Model(kCnvCad2Pdf)->List().getCount(), 2);
}

TEST_F(WindowTest, PageChoicesWriteTheModesOptions) {
    // CAD to PDF: the paper size; the orientation stays hidden.
    Choose(L"cbx_page_size", 3);
    // Item 3 is a 297 x 420 sheet, A3 upright in millimetres.
    EXPECT_EQ(window_->Model(kCnvCad2Pdf)->Options().pageX, 297);
    EXPECT_EQ(window_->Model(kCnvCad2Pdf)->Options().pageY, 420);
    EXPECT_FALSE(PageElement(L"cbx_page_layout")->IsVisible());

    // CAD to image: SVG has no background; no black-and-white lines are offered.
    window_->SwitchMode(kCnvCad2Image);
    Choose(L"cbx_fmt", 3);
    EXPECT_EQ(window_->Model(kCnvCad2Image)->Options().fmtStr, L"svg");
    EXPECT_FALSE(PageElement(L"cbx_bkgnd_color")->IsVisible());
    EXPECT_FALSE(PageElement(L"txt_colorBkgnd")->IsVisible());
    // Going back to item 0 checks the other direction: the background choice must return, not just
    // disappear for SVG.
    Choose(L"cbx_fmt", 0);
    EXPECT_TRUE(PageElement(L"cbx_bkgnd_color")->IsVisible());
    EXPECT_EQ(dynamic_cast<SComboBase*>(PageElement(L"cbx_line_color"))->GetCount(), 2);

    // CAD format: binary DXF stays chosen, not the ASCII one of the same extension.
    window_->SwitchMode(kCnvCad2CadFormat);
    Choose(L"cbx_fmt", 3);
    window_->Model(kCnvCad2CadFormat)->RefreshUI();
    // RefreshUI sets the combo from the options. Matching by extension alone would land on the
    // first DXF entry, so fmtVal has to tell the two apart.
    EXPECT_EQ(dynamic_cast<SComboBase*>(PageElement(L"cbx_fmt"))->GetCurSel(), 3);
    EXPECT_EQ(window_->Model(kCnvCad2CadFormat)->Options().fmtVal, 2);

    // CAD version: picking the format, the one shown too, starts again at its oldest version.
    window_->SwitchMode(kCnvCad2CadVersion);
    Choose(L"cbx_ver", 4);
    // Item 4 gives fmtVer 31. Picking format 0 again must move both the option, to 23, and the
    // version combo, to item 0.
    EXPECT_EQ(window_->Model(kCnvCad2CadVersion)->Options().fmtVer, 31);
    Pick(L"cbx_fmt", 0);
    EXPECT_EQ(window_->Model(kCnvCad2CadVersion)->Options().fmtVer, 23);
    EXPECT_EQ(dynamic_cast<SComboBase*>(PageElement(L"cbx_ver"))->GetCurSel(), 0);

    // Output folder: beside the source hides the open-folder button; a chosen folder gets the
    // sub-folder; a cancelled pick keeps the choice.
    Choose(L"cbx_out_dir", 0);
    EXPECT_TRUE(window_->Model(kCnvCad2CadVersion)->Options().srcToOutDir);
    EXPECT_FALSE(PageElement(L"btn_open_dir")->IsVisible());
    prompts_->pickedFolder = L"/srv/drawings";
    // Item 1 asks for a folder instead of naming one. After a successful pick the selection moves
    // on to item 2, which stands for the chosen folder.
    Choose(L"cbx_out_dir", 1);
    EXPECT_FALSE(window_->Model(kCnvCad2CadVersion)->Options().srcToOutDir);
    EXPECT_EQ(window_->Model(kCnvCad2CadVersion)->Options().outDir, L"/srv/drawings/VelmoraCAD看图/");
    EXPECT_TRUE(PageElement(L"btn_open_dir")->IsVisible());
    EXPECT_EQ(dynamic_cast<SComboBase*>(PageElement(L"cbx_out_dir"))->GetCurSel(), 2);
    // An empty answer is the cancelled pick. The combo is on item 1 by then, so the page has to
    // put it back on item 2 and leave outDir alone.
    prompts_->pickedFolder.clear();
    Choose(L"cbx_out_dir", 1);
    EXPECT_EQ(window_->Model(kCnvCad2CadVersion)->Options().outDir, L"/srv/drawings/VelmoraCAD看图/");
    EXPECT_EQ(dynamic_cast<SComboBase*>(PageElement(L"cbx_out_dir"))->GetCurSel(), 2);
}

}  // namespace

namespace {

// Rows here are reached through their panels in the list view, so a change made directly to a
// model needs Redraw before a cell shows it.
class RowsTest : public WindowTest {
protected:
    // The PDF page with three files, laid out so that its rows have panels.
    void SetUp() override {
        WindowTest::SetUp();
        window_->SwitchMode(kCnvPdf2Cad);
        window_->Model(kCnvPdf2Cad)->AddFiles(
            {Sample("convert/five_pages.pdf"), Sample("convert/plan.PDF"), Sample("pdf/librecad-TS1.pdf")});
        // Shown before the redraw, since Cell finds a row only when the list view has a panel for
        // it.
        window_->ShowNear(nullptr);
        Redraw();
    }
    // Lays the window out at once, so that the cells can be read without running the message loop.
    void Redraw() {
        window_->Model(kCnvPdf2Cad)->List().notifyDataSetChanged();
        window_->UpdateLayout();
    }
    CCnvModel& Row(int position) { return *window_->Model(kCnvPdf2Cad)->List().Row(position); }
    // Gives null when the row has no panel. Look cells up again after Redraw instead of keeping
    // the pointer, as a panel may then show another row.
    SWindow* Cell(int row, const wchar_t* name) {
        auto* list = dynamic_cast<SOUI::SListView*>(PageElement(L"lst_file"));
        SOUI::SItemPanel* panel = list ? list->GetItemPanel(row) : nullptr;
        return panel ? panel->FindChildByName(name) : nullptr;
    }
    // Typing into a page edit and leaving it.
    void TypePage(int row, const wchar_t* edit, const std::wstring& text) {
        SWindow* box = Cell(row, edit);
        ASSERT_NE(box, nullptr);
        box->SetWindowText(text);
        // Setting the text does not by itself leave the edit, so the event that ends the editing
        // is fired by hand; the page takes the number over from it.
        SOUI::SEvtEditStateChanged ended(box, false);
        box->FireEvent(ended);
    }
};

TEST_F(RowsTest, EachRowShowsItsFileAndState) {
    EXPECT_EQ(Cell(0, L"txt_filename")->GetWindowText(), L"five_pages.pdf");
    EXPECT_EQ(Cell(0, L"txt_filename")->GetToolTipText(), Sample("convert/five_pages.pdf"));
    // 46944 / 1024 = 45.84375, shown with two decimals.
    EXPECT_EQ(Cell(0, L"txt_filesize")->GetWindowText(), L"45.84KB");  // 46944 bytes
    EXPECT_EQ(Cell(0, L"txt_pagesize")->GetWindowText(), L"5");
    // The last page starts out as the page count, so an untouched row converts the whole file.
    EXPECT_EQ(Cell(0, L"txt_pageend")->GetWindowText(), L"5");

    // States are written straight into the rows and no job runs, which keeps the expected cells
    // fixed.
    Row(1).state = kRowConverting;
    Row(1).progress->store(37);
    Row(2).state = kRowFailed;
    Row(2).errorText = L"无效的pdf文件";
    Redraw();
    // A waiting row shows the bar without a percentage, a converting row adds the percentage, and
    // a failed row replaces both with the failure mark. The control button's sign changes with the
    // state: start, stop or retry.
    const struct {
        int row;
        bool bar, percent, ok, failed;
        const wchar_t* control;
    } cases[] = {
        {0, true, false, false, false, L"▶"},
        {1, true, true, false, false, L"■"},
        {2, false, false, false, true, L"↻"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Cell(c.row, L"wnd_pgrs")->IsVisible(), c.bar);
        EXPECT_EQ(Cell(c.row, L"txt_state")->IsVisible(), c.percent);
        EXPECT_EQ(Cell(c.row, L"wnd_ok")->IsVisible(), c.ok);
        EXPECT_EQ(Cell(c.row, L"wnd_fail")->IsVisible(), c.failed);
        EXPECT_EQ(Cell(c.row, L"btn_control")->GetWindowText(), c.control);
    }
    EXPECT_EQ(Cell(1, L"txt_state")->GetWindowText(), L"37%");
    EXPECT_EQ(dynamic_cast<SOUI::SProgress*>(Cell(1, L"pgrs_convert"))->GetValue(), 37);
    // The reason for a failure appears as the tooltip of the failure image, not as text in the
    // row.
    EXPECT_EQ(Cell(2, L"img_fail")->GetToolTipText(), L"无效的pdf文件");
}

TEST_F(RowsTest, TypedPagesStayWithinTheFile) {
    // The file has five pages, so values are held to 1..5: 20 becomes 5, and 0 or text without a
    // number becomes 1. 4294967298 is 2^32 + 2 and would turn into 2 if cut to 32 bits; the
    // expected 5 catches that. The 23-digit number does not fit 64 bits either.
    const struct {
        const wchar_t* edit;
        const wchar_t* typed;
        int page;
    } cases[] = {
        {L"txt_pagestart", L"20", 5},         {L"txt_pagestart", L"0", 1},
        {L"txt_pageend", L"abc", 1},          {L"txt_pageend", L"4294967298", 5},
        {L"txt_pagestart", L"-4294967295", 1}, {L"txt_pageend", L"99999999999999999999999", 5},
        {L"txt_pagestart", L" 3", 3},
    };
    for (const auto& c : cases) {
        TypePage(0, c.edit, c.typed);
        // Comparing with a wstring compares the text of the names, where two plain pointers would
        // compare addresses.
        EXPECT_EQ(c.edit == std::wstring(L"txt_pagestart") ? Row(0).firstPage : Row(0).lastPage, c.page) << W2Utf8(c.typed);
    }
    // First and last are not compared while typed; the conversion refuses such a range.
    TypePage(0, L"txt_pagestart", L"4");
    // The range 4 to 2 is kept as typed. Raising or lowering one end to suit the other would break
    // this check.
    TypePage(0, L"txt_pageend", L"2");
    EXPECT_EQ(Row(0).firstPage, 4);
    EXPECT_EQ(Row(0).lastPage, 2);
}

TEST_F(RowsTest, RowButtonsActOnTheRowTheyShow) {
    Click(Cell(1, L"btn_file"));
    // This row has not been converted, so its file button reveals the source.
    EXPECT_EQ(prompts_->revealed, (std::vector<std::wstring>{Sample("convert/plan.PDF")}));
    Click(Cell(1, L"btn_delete"));
    ASSERT_EQ(window_->Model(kCnvPdf2Cad)->List().getCount(), 2);
    // Binds the panels to the rows again after the deletion; the cells read next depend on it.
    Redraw();
    // The third row moved up: its buttons now act on it.
    EXPECT_EQ(Cell(1, L"txt_filename")->GetWindowText(), L"librecad-TS1.pdf");
    Click(Cell(1, L"btn_control"));
    EXPECT_EQ(Row(1).state, kRowConverting);
    EXPECT_EQ(Row(1).sourcePath, Sample("pdf/librecad-TS1.pdf"));
    // Waits for the model to be idle and for the finish notice as well, so that the states are
    // read after the batch has fully ended.
    PumpUntil([&] { return window_->Model(kCnvPdf2Cad)->CheckIdle() == 0 && prompts_->finished == 1; });
    EXPECT_EQ(Row(1).state, kRowSucceeded);
    // Starting one row from its own button must leave the other row untouched.
    EXPECT_EQ(Row(0).state, kRowWaiting);
}

// Works on positions alone, so the paths need not exist. The selection is kept in the order it was
// built, from the starting row towards the target, which is why upward ranges are expected in
// descending order.
TEST(ListSelection, GesturesChangeTheSelectedRows) {
    CCnvLst list;
    for (int i = 0; i < 10; ++i) list.Add(std::make_shared<CCnvModel>(L"/d/" + std::to_wstring(i) + L".dwg", nullptr));
    using Rows = std::vector<int>;
    list.SelSingle(2);
    list.SelExtendTo(5);
    EXPECT_EQ(list.GetSelList(), (Rows{2, 3, 4, 5}));
    list.SelExtendTo(3);
    // The extension starts from the row selected last, here 5 and not 2, and replaces the earlier
    // range: 5, 4, 3.
    EXPECT_EQ(list.GetSelList(), (Rows{5, 4, 3}));
    list.SelClear();
    list.SelExtendTo(4);
    // With nothing selected there is no row to extend from, so the selection stays empty.
    EXPECT_TRUE(list.GetSelList().empty());
    list.SelBegin(6);
    list.SelDragTo(3);
    EXPECT_EQ(list.GetSelList(), (Rows{6, 5, 4, 3}));
    // A drag keeps its starting row, unlike an extension: moving back to 6 shrinks the band to
    // that row alone.
    list.SelDragTo(6);
    EXPECT_EQ(list.GetSelList(), (Rows{6}));
    // A band that began below the last row reaches up from it.
    list.SelBegin(-1);
    list.SelDragTo(7);
    EXPECT_EQ(list.GetSelList(), (Rows{9, 8, 7}));
    list.SelBegin(-1);
    list.SelDragTo(12);
    EXPECT_EQ(list.GetSelList(), (Rows{12}));
    list.SelSingle(1);
    list.SelToggle(3);
    // The second toggle takes row 3 out again and leaves row 1 selected.
    list.SelToggle(3);
    EXPECT_EQ(list.GetSelList(), (Rows{1}));
    EXPECT_TRUE(list.IsSelected(1));
    EXPECT_FALSE(list.IsSelected(3));
}

}  // namespace
