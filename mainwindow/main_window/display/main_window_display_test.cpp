/*
 * Draws the main window and its pop-ups into memory, at 100 % and 200 % scale, and checks chosen
 * colours and positions. The fixture creates and sizes the window and puts the home page in; a
 * test then adds history entries or open drawings, renders to Pixels and, when a folder is named
 * in the environment, saves the picture. The drop-down list, the menu and the dialog hold the test
 * in a loop of their own, so a handler set beforehand captures and closes them from inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/controller/history_data.h"
#include "mainwindow/home/home_page.h"
#include "mainwindow/main_window/login_result.h"
#include "mainwindow/main_window/part_caption.h"
#include "mainwindow/main_window/testing/fake_account.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "platform/soui/menu_ex.h"
#include "platform/soui/menu_ex_root.h"
#include "platform/soui/render_target.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/test_window.h"
#include "ui/controls/combo_box_ex.h"
#include "ui/controls/list_box_ex.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/framework/message_dialog.h"
#include "ui/framework/testing/framework_app.h"
#include "ui/framework/ui_registry.h"
#include "ui/helpers/text_helpers.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::OpenDrawings;
using velmora::testing::Pixels;
using velmora::testing::TestMainWindow;
using velmora::testing::ViewerUiKit;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::Utf8ToWide;
using velmora::win32::testing::PumpUntil;

// What a host window draws, as a compositing desktop would show it.
Pixels Rendered(SOUI::SHostWnd& window) {
    RECT rect;
    GetWindowRect(window.GetHwnd(), &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SOUI::SOffscreen offscreen(width, height);
    // Layout comes before drawing, or a control changed since the last frame would be drawn at its
    // old place.
    window.UpdateLayout();
    window.RenderTo(offscreen.target(), SOUI::CRect(0, 0, width, height));
    // Pixels are stored row by row: at width 1280 the pixel (5, 2) has the index 2 * 1280 + 5 =
    // 2565.
    Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.argb[static_cast<size_t>(y) * width + x] = offscreen.Pixel(x, y);
    }
    return pixels;
}

// Without the variable nothing is written and the test goes on; with it, a picture that cannot be
// written fails the test.
void Save(const Pixels& pixels, const std::string& name) {
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(pixels.SavePng(std::string(folder) + "/" + name + ".png"));
    }
}

// Screen coordinates: the difference between two windows' corners is the offset at which one
// picture is laid over the other.
RECT ScreenRectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// The test parameter is the scale in percent; lengths in the tests are given for 100 % and
// multiplied by scale / 100.
class MainWindowOnTheDesktop : public ::testing::TestWithParam<int> {
protected:
    // A skip or a failed ASSERT here keeps the test body from running, but TearDown still runs,
    // which is why it checks for a window handle.
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        ASSERT_TRUE(ui.ok) << ui.Error();
        ASSERT_TRUE(window.Create()) << ui.Error();
        scale = GetParam();
        window.SetHostScale(scale);
        SetWindowPos(window.GetHwnd(), nullptr, 0, 0, 1280 * scale / 100, 800 * scale / 100,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The page is given the same two histories the fixture holds, so a test adds entries first
        // and then calls Refresh to show them.
        home = std::make_unique<CMdlHome>(all, filtered, HomeActions{});
        home->Create(&window, window.FindPart(L"part_home"));
    }
    void TearDown() override {
        // The page was created inside the window, so it goes before the window does.
        home.reset();
        if (window.GetHwnd()) window.DestroyWindow();
    }
    // Name("menu-open") at 200 % gives "main-menu-open-200", so the two scales do not overwrite
    // each other's pictures.
    std::string Name(const std::string& what) const { return "main-" + what + "-" + std::to_string(scale); }
    void AddHistory(const std::string& name, std::size_t bytes, const wchar_t* day) {
        const fs::path path = environment.root() / "图纸/2024 项目" / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file has its
        // full size before the entry is made from its path.
        std::ofstream(path) << std::string(bytes, 'x');
        auto entry = MakeHistoryEntry(Utf8ToWide(path.string()));
        // A fixed day keeps the picture the same whenever the test runs.
        entry->read_time = day;
        all->Add(Utf8ToWide(path.string()), entry);
    }

    XDesktop desktop;
    velmora::testing::TempEnvironment environment;
    // Declared before the window, so the kit is set up first and destroyed after it.
    ViewerUiKit ui;
    TestMainWindow window;
    std::shared_ptr<CHistoryData> all = std::make_shared<CHistoryData>();
    std::shared_ptr<CHistoryData> filtered = std::make_shared<CHistoryData>();
    std::unique_ptr<CMdlHome> home;
    int scale = 100;
};

TEST_P(MainWindowOnTheDesktop, HomePageWithThreeRecentDrawings) {
    // The three sizes fall into different ranges: 1.5 MB, about 12.3 MB and, for 86016 bytes,
    // exactly 84 KB. The second name is long enough to test how a row copes with it.
    AddHistory("一层平面图.dwg", 1536 * 1024, L"2024-05-18");
    AddHistory("总平面布置图（第三版，含给排水、暖通与电气专业会签意见）最终审定稿.dxf", 12 * 1024 * 1024 + 300000,
               L"2024-05-17");
    AddHistory("Site plan rev B.dwf", 86016, L"2024-04-02");
    home->Refresh();
    const Pixels shown = Rendered(window);
    Save(shown, Name("home-three-rows"));
    // The caption's grey, the page's light ground and the white list card.
    EXPECT_EQ(shown.At(shown.width / 2, 5 * scale / 100), 0xFFE9ECF1u);

    // The pointer over the close button and over a row: both answer. A window larger than the
    // screen (1280×800 at 200 %) may be fitted into it by the desktop: the pointer goes where the
    // window settled.
    window.ShowWindow(SW_SHOWNORMAL);
    // Waits until the desktop's own record of the window agrees with the size the window reports;
    // positions taken earlier could belong to a size that is about to change.
    PumpUntil([&] {
        const RECT rect = ScreenRectOf(window.GetHwnd());
        const auto seen = desktop.Geometry(velmora::win32::NativeWindowId(window.GetHwnd()));
        return seen.width == rect.right - rect.left && seen.height == rect.bottom - rect.top;
    });
    for (const wchar_t* name : {L"btn_close", L"btn_open_file"}) {
        const SOUI::CRect at = window.FindChildByName(name)->GetWindowRect();
        PostMessageW(window.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM((at.left + at.right) / 2, (at.top + at.bottom) / 2));
        velmora::win32::testing::PumpPending();
        const Pixels hovered = Rendered(window);
        // The probe sits near the control's top edge, away from the pointer in its middle: 3
        // pixels down at 100 %, 6 at 200 %.
        const int x = (at.left + at.right) / 2, y = at.top + 3 * scale / 100;
        EXPECT_NE(hovered.At(x, y), shown.At(x, y)) << velmora::win32::WideToUtf8(name);
        Save(hovered, Name("hover-" + velmora::win32::WideToUtf8(name)));
    }
}

// A signed-in user's head in the caption's sign button, plain and under the pointer.
TEST_P(MainWindowOnTheDesktop, SignedInUserInTheCaption) {
    velmora::testing::FakeAccount account;
    account.logged_in = true;
    // The account link is handed over at construction, so this test needs a window of its own
    // beside the fixture's, which has no account.
    TestMainWindow signed_in(account.Link());
    ASSERT_TRUE(signed_in.Create()) << ui.Error();
    signed_in.SetHostScale(scale);
    SetWindowPos(signed_in.GetHwnd(), nullptr, 0, 0, 1280 * scale / 100, 800 * scale / 100,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Messages left over from creating and sizing run first, so the button's place is settled
    // before it is read.
    velmora::win32::testing::PumpPending();
    const SOUI::CRect sign = signed_in.FindChildByName(L"btn_sign")->GetWindowRect();
    EXPECT_TRUE(signed_in.FindChildByName(L"img_head")->IsVisible(true));
    const Pixels shown = Rendered(signed_in);
    Save(shown, Name("signed-in"));
    // The head's blue ring, left of the figure in the middle of the button.
    const std::uint32_t middle = shown.At((sign.left + sign.right) / 2 - 9 * scale / 100, (sign.top + sign.bottom) / 2);
    // Pixels are 0xAARRGGBB: the shift by 16 takes red and the low byte is blue. A colour such as
    // 0xFF2080E0 passes, with red 0x20 and blue 0xE0.
    EXPECT_LT((middle >> 16) & 0xFF, 0x60u);
    EXPECT_GT(middle & 0xFF, 0xC0u);
    signed_in.ShowWindow(SW_SHOWNORMAL);
    // Pointer and probe keep to the button's left edge, clear of the head in its middle, so the
    // difference seen is that of the button's ground.
    PostMessageW(signed_in.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(sign.left + 3 * scale / 100, (sign.top + sign.bottom) / 2));
    velmora::win32::testing::PumpPending();
    const Pixels hovered = Rendered(signed_in);
    EXPECT_NE(hovered.At(sign.left + 3 * scale / 100, sign.top + 3 * scale / 100),
              shown.At(sign.left + 3 * scale / 100, sign.top + 3 * scale / 100));
    Save(hovered, Name("signed-in-hover"));
    // TearDown only destroys the fixture's window, so this one is destroyed here.
    signed_in.DestroyWindow();
}

// Nothing is compared here: the test shows that a home page without history can be drawn, and
// leaves the picture to be looked at.
TEST_P(MainWindowOnTheDesktop, EmptyHomePage) {
    home->Refresh();
    Save(Rendered(window), Name("home-empty"));
}

TEST_P(MainWindowOnTheDesktop, ThreeDrawingsInTabs) {
    OpenDrawings drawings(environment.root() / "drawings");
    drawings.Open(L"一层平面图.dxf");
    drawings.Open(L"总平面布置图（第三版，含给排水、暖通与电气专业会签意见）最终审定稿.dxf");
    drawings.Open(L"结构详图-S101.dxf");
    // Positions count from 0, so the current tab is the middle one, with the long name.
    drawings.list.SetCurrent(1);
    window.SyncTabs(drawings.list);
    Save(Rendered(window), Name("three-tabs"));

    // The list of open drawings, dropped down from the count in the caption.
    window.ShowWindow(SW_SHOWNORMAL);
    auto* list = window.FindChildByName2<SOUI::SComboBoxEx>(L"menu_comboex");
    ASSERT_NE(list, nullptr);
    Pixels composed;
    // Runs inside the list's loop, the only time the pop-up exists. With the pop-up at (500, 140)
    // and the main window at (100, 100) its picture is laid at (400, 40). CloseUp then lets
    // DropDown return.
    window.on_app_message = [&] {
        SOUI::SHostWnd* pop_up = list->GetListBox()->GetContainer();
        const RECT main = ScreenRectOf(window.GetHwnd()), shown = ScreenRectOf(pop_up->GetHwnd());
        composed = Rendered(*pop_up).Over(Rendered(window), shown.left - main.left, shown.top - main.top);
        list->CloseUp();
    };
    // Posted before DropDown because that call comes back only after the list has closed; the
    // waiting message is dispatched by the list's own loop.
    PostMessageW(window.GetHwnd(), TestMainWindow::kRunScript, 0, 0);
    list->DropDown();
    // An empty picture means the handler never ran.
    ASSERT_FALSE(composed.empty());
    Save(composed, Name("opened-list"));
}

// More drawings than tabs fit: the tabs shown keep a shortened name and a close button, the
// current drawing's among them; the caption's other buttons keep their places.
TEST_P(MainWindowOnTheDesktop, TwentyOneDrawingsInTabs) {
    OpenDrawings drawings(environment.root() / "drawings");
    for (int i = 1; i <= 21; ++i) drawings.Open(L"平面图-" + std::to_wstring(i) + L".dxf");
    // The last of the 21 drawings, the one most likely to be pushed out when the tabs run short of
    // room.
    drawings.list.SetCurrent(20);
    window.SyncTabs(drawings.list);
    Save(Rendered(window), Name("twenty-one-tabs"));

    auto* strip = window.FindChildByName2<SOUI::SChromeTabCtrl>(L"chromeTab");
    ASSERT_NE(strip, nullptr);
    SOUI::SChromeTab* current = strip->GetTab(20);
    ASSERT_TRUE(current->IsVisible());
    const SOUI::CRect tab = current->GetWindowRect();
    const SOUI::CRect close = current->GetCloseButton()->GetWindowRect();
    // At least 72 pixels at 100 % and 144 at 200 %, with the close button wholly in the tab's
    // right half.
    EXPECT_GE(tab.Width(), 72 * scale / 100);
    EXPECT_TRUE(close.left > tab.left + tab.Width() / 2 && close.right < tab.right);
    // The shortened name fits where the tab draws it, so the drawing does not shorten it again.
    const SOUI::CRect text = current->GetContentRect();
    // The room for the name ends at the content's right edge or at the close button, whichever
    // comes first.
    EXPECT_LE(MeasureWindowText(current, current->GetWindowText()).cx, std::min(text.right, close.left) - text.left)
        << current->GetWindowText();
    // However many tabs there are, the new-tab button must end before the list button begins.
    EXPECT_LE(strip->GetNewButton()->GetWindowRect().right, window.FindChildByName(L"btn_opened_list")->GetWindowRect().left);
}

TEST_P(MainWindowOnTheDesktop, MainMenuOpen) {
    home->Refresh();
    window.ShowWindow(SW_SHOWNORMAL);
    SOUI::SWindow* button = window.FindChildByName(L"btn_menu");
    window.UpdateLayout();
    const SOUI::CRect at = button->GetWindowRect();
    // The menu opens a little below the button; TrackPopupMenu takes screen coordinates, hence the
    // conversion.
    POINT point{at.left, at.bottom + 10 * scale / 100};
    ClientToScreen(window.GetHwnd(), &point);
    SOUI::SMenuEx2 menu;
    ASSERT_TRUE(menu.LoadMenu(L"SMENUEX:menu"));
    Pixels composed;
    // Captured from inside the menu's own loop, then dismissed.
    window.on_app_message = [&] {
        SOUI::SHostWnd* pop_up = menu.GetMenuRoot()->GetContainer();
        const RECT main = ScreenRectOf(window.GetHwnd()), shown = ScreenRectOf(pop_up->GetHwnd());
        composed = Rendered(*pop_up).Over(Rendered(window), shown.left - main.left, shown.top - main.top);
        SOUI::SMenuEx2::EndMenu(0);
    };
    PostMessageW(window.GetHwnd(), TestMainWindow::kRunScript, 0, 0);
    // With TPM_RETURNCMD the call returns the chosen command, and the handler ends the menu with
    // 0, so 0 shows that it was dismissed from there.
    EXPECT_EQ(menu.TrackPopupMenu(SOUI::TPM_RETURNCMD, point.x, point.y, window.GetHwnd(), scale), 0);
    ASSERT_FALSE(composed.empty());
    Save(composed, Name("menu-open"));
}

TEST_P(MainWindowOnTheDesktop, LoginResultDialog) {
    home->Refresh();
    window.ShowWindow(SW_SHOWNORMAL);
    UiRegistry::Instance().AddOwnerWindow(window.GetHwnd(), true);
    UiRegistry::Instance().SetMainWnd(window.GetHwnd());
    const auto prompt = LoginResultPromptFor(kLoginAccountLent, L"U-20240518-7781");
    // The lent-account code gives the fullest dialog: an ID line, a text with a line break and the
    // customer-service button.
    ASSERT_TRUE(prompt);
    SOUI::testing::Scripted<SOUI::SDlgTipChina> dialog;
    dialog.SetTitle(L"提示");
    for (const auto& line : prompt->lines) dialog.AddLine(line);
    dialog.SetOkText(prompt->ok_text).SetNoText(prompt->no_text);
    Pixels composed;
    dialog.on_run = [&](SOUI::testing::Scripted<SOUI::SDlgTipChina>& d) {
        if (scale != 100) {
            // As the window system tells a window moved to a monitor of another density.
            RECT suggested = ScreenRectOf(d.GetHwnd());
            // 96 dpi is 100 %, so 200 % gives 192.
            const UINT dpi = static_cast<UINT>(96 * scale / 100);
            // The suggested rectangle is the dialog's present one, so the message changes the
            // density without asking for another place.
            SendMessageW(d.GetHwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        }
        const RECT main = ScreenRectOf(window.GetHwnd()), shown = ScreenRectOf(d.GetHwnd());
        composed = Rendered(d).Over(Rendered(window), shown.left - main.left, shown.top - main.top);
        // Without this the modal loop would not end and DoModal would not return.
        d.EndDialog(IDCANCEL);
    };
    dialog.DoModal(window.GetHwnd());
    ASSERT_FALSE(composed.empty());
    Save(composed, Name("login-result"));
    // The registry is shared by the whole process, so the window is taken out before TearDown
    // destroys it; a later test would otherwise find a dead handle.
    UiRegistry::Instance().RemoveOwnerWindow(window.GetHwnd());
    UiRegistry::Instance().SetMainWnd(nullptr);
}

// The suffix makes test names such as "LoginResultDialog/at200".
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowOnTheDesktop, ::testing::Values(100, 200),
                         [](const auto& info) { return "at" + std::to_string(info.param); });

}  // namespace
