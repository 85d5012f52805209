/*
 * Runs the home page in a test window with real files in a temporary folder, and checks what its
 * rows show and do. The fixture replaces the controller's calls by lambdas, some of which record
 * what was asked. A test adds entries to the shared history list, calls Refresh, and then drives
 * the page through its methods, through row objects of its own, or through window messages and a
 * simulated drag. Row texts are read back from the laid-out item panels, not from the list's data.
 */
#include "mainwindow/home/home_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/controller/history_data.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "platform/soui/item_panel.h"
#include "platform/soui/tab_ctrl.h"
#include "platform/win32/drag_session.h"
#include "platform/win32/ole_drop.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/win32.h"
#include "testing/temp_environment.h"
#include "ui/controls/mc_list_view_ex.h"
#include "ui/framework/ui_registry.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::TestMainWindow;
using velmora::testing::ViewerUiKit;
using velmora::win32::Utf8ToWide;
using velmora::win32::WideToUtf8;

// Holds the two lists the module works on, so that tests can change and inspect them directly. The
// window is declared after the environment and the UI kit, and so is destroyed before them.
class HomePage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui.ok) << ui.Error();
        ASSERT_TRUE(window.Create()) << ui.Error();
        HomeActions actions;
        actions.open_by_dialog = [this] { ++dialogs; };
        actions.open_dropped = [this](const std::vector<std::wstring>& paths) { dropped.push_back(paths); };
        actions.show_convert_window = [] {};
        actions.rows.open = [this](const std::wstring& path) {
            opened.push_back(path);
            // Opening succeeds just when the file exists, so deleting a drawing is enough to make
            // its row fail.
            return fs::exists(WideToUtf8(path));
        };
        actions.rows.reveal = [](const std::wstring&) {};
        actions.rows.remove = [](const std::wstring&) {};
        module = std::make_unique<CMdlHome>(all, filtered, actions);
        module->Create(&window, window.FindPart(L"part_home"));
        window.UpdateLayout();
        pages = window.FindChildByName2<SOUI::STabCtrl>(L"home_tab_ctrl");
        list = window.FindChildByName2<SOUI::SMCListViewEx>(L"recentReadList");
        ASSERT_TRUE(pages && list);
    }
    void TearDown() override {
        // The module goes while the window holding its part still exists.
        module.reset();
        window.DestroyWindow();
    }

    // A drawing of `bytes` bytes read on a past day.
    std::wstring Drawing(const std::string& name, std::size_t bytes, const std::wstring& day = L"2024-03-01") {
        const fs::path path = environment.root() / "drawings" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
        const std::wstring wide = Utf8ToWide(path.string());
        // The file has to be written before the entry is made, because the entry takes its size
        // from it. The past date tells this entry from one made by a search, which carries
        // today's.
        auto entry = MakeHistoryEntry(wide);
        entry->read_time = day;
        all->Add(wide, entry);
        return wide;
    }
    // The texts of a shown row.
    std::vector<std::wstring> Row(int row) {
        // Layout runs first, so that the panel matches the list's present contents. The texts come
        // in the order name, folder, size and read time, at indexes 0 to 3.
        window.UpdateLayout();
        SOUI::SItemPanel* panel = list->GetItemPanel(row);
        if (!panel) return {};
        std::vector<std::wstring> texts;
        for (const wchar_t* cell : {L"item_file_name", L"item_file_dir", L"item_file_size", L"item_file_read_time"}) {
            texts.push_back(panel->FindChildByName(cell)->GetWindowText());
        }
        return texts;
    }
    // A result of -1 means that the view has no adapter, as distinct from an empty list.
    int ShownRows() { return list->GetAdapter() ? list->GetAdapter()->getCount() : -1; }

    velmora::testing::TempEnvironment environment;
    ViewerUiKit ui;
    TestMainWindow window;
    std::shared_ptr<CHistoryData> all = std::make_shared<CHistoryData>();
    std::shared_ptr<CHistoryData> filtered = std::make_shared<CHistoryData>();
    std::unique_ptr<CMdlHome> module;
    SOUI::STabCtrl* pages = nullptr;
    SOUI::SMCListViewEx* list = nullptr;
    int dialogs = 0;
    std::vector<std::vector<std::wstring>> dropped;
    std::vector<std::wstring> opened;
};

TEST_F(HomePage, ShowsTheWelcomeUntilADrawingWasReadThenItsRows) {
    module->Refresh();
    EXPECT_EQ(pages->GetCurSel(), CUIHome::kEmptyPage);

    // 1536 bytes are 1.5 times 1024 and show as 1.50KB; the next file's 3.5 times 1024 * 1024
    // bytes show as 3.50MB.
    const std::wstring plan = Drawing("一层平面图.dwg", 1536);
    Drawing("结构详图.dxf", 3 * 1024 * 1024 + 512 * 1024);
    Drawing("no_extension", 10);
    module->Refresh();
    EXPECT_EQ(pages->GetCurSel(), CUIHome::kListPage);
    ASSERT_EQ(ShownRows(), 3);
    const std::wstring folder = plan.substr(0, plan.rfind(L'/'));
    EXPECT_EQ(Row(0), (std::vector<std::wstring>{L"一层平面图.dwg", folder, L"1.50KB", L"2024-03-01"}));
    EXPECT_EQ(Row(1)[2], L"3.50MB");
    // A name without an extension ends in a dot.
    EXPECT_EQ(Row(2)[0], L"no_extension.");
}

// A name wider than its column keeps its beginning and end around "..."; the entry keeps it
// whole.
TEST_F(HomePage, LongNamesAreShortenedInTheMiddle) {
    const std::string name = "总平面布置图（第三版，含给排水、暖通、电气、消防与景观专业会签意见，"
                             "业主确认后的最终审定稿，请勿再改）二〇二四年三月.dwg";
    Drawing(name, 100);
    module->Refresh();
    const std::wstring shown = Row(0)[0];
    const auto dots = shown.find(L"...");
    ASSERT_NE(dots, std::wstring::npos) << WideToUtf8(shown);
    const std::wstring whole = Utf8ToWide(name);
    EXPECT_EQ(whole.substr(0, dots), shown.substr(0, dots));
    // The tail is what remains after the dots: with 20 characters shown and the dots at 9, the
    // last 8 of the whole name must equal the shown text from 12 on.
    EXPECT_EQ(whole.substr(whole.size() - (shown.size() - dots - 3)), shown.substr(dots + 3));
    EXPECT_EQ(all->GetItem(0)->name, whole);
}

// The search shows the entries whose names hold the text (letter case counts), as fresh entries
// with today's date and the file's present size; an empty text shows every entry again.
TEST_F(HomePage, SearchFiltersByNameWithFreshEntries) {
    const std::wstring plan = Drawing("一层平面图.dwg", 1536);
    Drawing("Site.dxf", 100);
    Drawing("site-old.dxf", 100);
    module->Refresh();
    std::ofstream(WideToUtf8(plan), std::ios::app) << std::string(512, 'y');  // now 2048 bytes

    CUIHome& page = *module->GetUI();
    page.Filter(L"图");
    ASSERT_EQ(ShownRows(), 1);
    EXPECT_EQ(Row(0)[0], L"一层平面图.dwg");
    // This is 2048 / 1024, taken from the grown file and not from the entry added before.
    EXPECT_EQ(Row(0)[2], L"2.00KB");
    EXPECT_EQ(Row(0)[3], TodayString());
    page.Filter(L"Site");
    ASSERT_EQ(ShownRows(), 1);
    EXPECT_EQ(Row(0)[0], L"Site.dxf");
    page.Filter(L"nothing like it");
    EXPECT_EQ(ShownRows(), 0);
    page.Filter(L"");
    EXPECT_EQ(ShownRows(), 3);
    // The entry in the full list has kept its past date, so the searches did not alter it.
    EXPECT_EQ(Row(0)[3], L"2024-03-01");
}

// Opening a row whose drawing is gone takes the row out of the list it was shown in; the
// list of every entry keeps it when the row was a search result.
TEST_F(HomePage, ARowThatNoLongerOpensLeavesItsList) {
    const std::wstring gone = Drawing("gone.dwg", 10);
    const std::wstring kept = Drawing("kept.dwg", 10);
    module->Refresh();
    fs::remove(WideToUtf8(gone));

    // Choices are run straight on a row object, without a menu. The two empty functions are reveal
    // and remove, which this test does not call.
    CHistoryRows rows(all, {[](const std::wstring& path) { return fs::exists(WideToUtf8(path)); }, {}, {}});
    rows.RunMenuChoice(kRowMenuOpen, kept);
    EXPECT_EQ(all->GetCount(), 2);
    rows.RunMenuChoice(kRowMenuOpen, gone);
    EXPECT_EQ(all->IndexOf(gone), -1);
    EXPECT_EQ(all->GetCount(), 1);

    all->Add(gone, MakeHistoryEntry(gone));
    module->GetUI()->Filter(L"gone");
    // Here opening fails whatever the path, and the object works on the filtered list, so the full
    // list has to keep its entry.
    CHistoryRows filtered_rows(filtered, {[](const std::wstring&) { return false; }, {}, {}});
    ASSERT_EQ(filtered->IndexOf(gone), 0);
    filtered_rows.RunMenuChoice(kRowMenuOpen, gone);
    EXPECT_EQ(filtered->IndexOf(gone), -1);
    EXPECT_NE(all->IndexOf(gone), -1);
}

// A double-click on a row, wherever on the row it lands, opens the row's drawing.
TEST_F(HomePage, DoubleClickingARowOpensItsDrawing) {
    Drawing("first.dwg", 10);
    const std::wstring second = Drawing("second.dwg", 10);
    module->Refresh();
    window.UpdateLayout();
    SOUI::SItemPanel* panel = list->GetItemPanel(1);
    ASSERT_NE(panel, nullptr);
    const SOUI::CRect row = panel->GetItemRect();
    for (const int x : {row.left + 60, row.left + 500}) {  // on the name, on the folder
        // The drawing exists, so its row survives the first pass and can be clicked again in the
        // second.
        opened.clear();
        const LPARAM at = MAKELPARAM(x, (row.top + row.bottom) / 2);
        // Windows delivers a double-click as down, up, double-click, up. Exactly one path must be
        // recorded afterwards: the first click opens nothing, and the handler is wired only once.
        SendMessageW(window.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window.GetHwnd(), WM_LBUTTONUP, 0, at);
        SendMessageW(window.GetHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(window.GetHwnd(), WM_LBUTTONUP, 0, at);
        EXPECT_EQ(opened, std::vector<std::wstring>{second}) << x;
    }
}

// Files dragged from the desktop onto the page reach the controller as one list.
TEST_F(HomePage, DroppedFilesAreOpened) {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    // Registering a drop target needs OLE initialised on the thread; the end of the test undoes
    // both in reverse order.
    ASSERT_EQ(RegisterDragDrop(window.GetHwnd(), window.GetDropTarget()), S_OK);
    module->Refresh();
    window.ShowWindow(SW_SHOWNORMAL);
    window.UpdateLayout();
    // Over the welcome, shown while the history is empty.
    const SOUI::CRect area = window.FindChildByName(L"home_tab_ctrl")->GetWindowRect();
    POINT point{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // The drag works with screen positions, while the rectangle is in the window's coordinates.
    ClientToScreen(window.GetHwnd(), &point);

    IDataObject* data = velmora::win32::detail::MakeDragData({{L"/tmp/a.dwg", L"/tmp/图纸 b.dxf"}, std::nullopt});
    velmora::win32::detail::OleDrag drag(data);
    data->Release();
    const auto place = velmora::win32::detail::DropPlaceAt(window.GetHwnd(), point);
    ASSERT_TRUE(place.ole);
    // Copy is what the page's drop target answers for data that holds a file list.
    EXPECT_EQ(drag.Over(place.hwnd, point, MK_LBUTTON, DROPEFFECT_COPY), DROPEFFECT_COPY);
    drag.Drop(point, MK_LBUTTON, DROPEFFECT_COPY);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], (std::vector<std::wstring>{L"/tmp/a.dwg", L"/tmp/图纸 b.dxf"}));
    RevokeDragDrop(window.GetHwnd());
    OleUninitialize();
}

// Clearing asks first; confirmed, it empties the search results too, so no stale row remains.
TEST_F(HomePage, ClearingAfterASearchLeavesNoRows) {
    Drawing("一层平面图.dwg", 10);
    Drawing("二层平面图.dwg", 10);
    module->Refresh();
    module->GetUI()->Filter(L"一层");
    ASSERT_EQ(ShownRows(), 1);
    window.ShowWindow(SW_SHOWNORMAL);
    UiRegistry::Instance().AddOwnerWindow(window.GetHwnd(), true);
    // The command fired below blocks in the dialog's own message loop. The message posted
    // beforehand is handled in that loop, when the top window is the dialog, and Return confirms
    // it.
    window.on_app_message = [] { PostMessageW(UiRegistry::Instance().GetTopWindow(), WM_KEYDOWN, VK_RETURN, 0); };
    PostMessageW(window.GetHwnd(), TestMainWindow::kRunScript, 0, 0);
    window.FindChildByName(L"btn_clear_all")->FireCommand();
    EXPECT_EQ(all->GetCount(), 0);
    EXPECT_EQ(filtered->GetCount(), 0);
    // The view still has the filtered list as its adapter, since the page's Refresh returns early
    // on an empty history; emptying that list as well is what brings the count to 0.
    EXPECT_EQ(ShownRows(), 0);
    EXPECT_EQ(pages->GetCurSel(), CUIHome::kEmptyPage);
    UiRegistry::Instance().RemoveOwnerWindow(window.GetHwnd());
}

}  // namespace
