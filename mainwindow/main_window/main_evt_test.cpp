#include "mainwindow/main_window/main_evt.h"

#include <gtest/gtest.h>

#include "app/controller/bll_main.h"
#include "foundation/copy_data.h"
#include "platform/soui/chrome_tab_ctrl.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "platform/win32/file_dialog.h"
#include "platform/win32/input.h"
#include "platform/win32/ole_drop.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/test_window.h"
#include "platform/win32/window.h"
#include "testing/temp_environment.h"

namespace {

using velmora::testing::ViewerUiKit;

// The main window with its verb runs counted instead of run.
class CountingMainWindow : public SMainEvt {
public:
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == kMsgRunVerbs) {
            ++verb_runs;
            return TRUE;
        }
        return SMainEvt::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    int verb_runs = 0;
};

class MainWindowMessages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ui.ok) << ui.Error(); }
    void TearDown() override {
        if (window.GetHwnd()) window.DestroyWindow();
        DeleteBllMain();
        velmora::win32::SetScreenSize(1920, 1080);
    }

    velmora::testing::TempEnvironment environment;
    ViewerUiKit ui;
    CountingMainWindow window;
};

// A second start hands its arguments over and is answered at once: the verbs run afterwards,
// from the window's own loop, once.
TEST_F(MainWindowMessages, HandedOverArgumentsRunAfterTheSenderIsAnswered) {
    ASSERT_TRUE(window.Create()) << ui.Error();
    velmora::win32::testing::PumpPending();
    const int before = window.verb_runs;
    const std::vector<std::wstring> arguments{L"/opt/Velmora/Velmora", L"doubleClickFile", L"/home/u/一层平面图.dxf"};
    ASSERT_TRUE(SendArgumentHandOver(window.GetHwnd(), arguments));
    EXPECT_EQ(window.verb_runs, before) << "the verbs ran inside the sender's call";
    ASSERT_FALSE(CBllMain::Instance()->QueuedCommandArgs().empty());
    EXPECT_EQ(CBllMain::Instance()->QueuedCommandArgs().back(), arguments);
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(window.verb_runs, before + 1);
}

// The first show maximises the window on a screen smaller than the window; later shows keep
// whatever size it has.
TEST_F(MainWindowMessages, FirstShowMaximisesOnlyOnASmallScreen) {
    struct Case {
        int width, height;
        bool maximised;
    };
    for (const Case c : {Case{1366, 768, true}, Case{1280, 800, false}, Case{1920, 1080, false}}) {
        velmora::win32::SetScreenSize(c.width, c.height);
        CountingMainWindow shown;
        ASSERT_TRUE(shown.Create()) << ui.Error();
        velmora::win32::testing::PumpPending();
        EXPECT_EQ(IsZoomed(shown.GetHwnd()) != FALSE, c.maximised) << c.width << "x" << c.height;
        ShowWindow(shown.GetHwnd(), SW_RESTORE);
        ShowWindow(shown.GetHwnd(), SW_HIDE);
        ShowWindow(shown.GetHwnd(), SW_SHOWNORMAL);
        velmora::win32::testing::PumpPending();
        EXPECT_FALSE(IsZoomed(shown.GetHwnd())) << c.width << "x" << c.height;
        shown.DestroyWindow();
    }
}

// Ctrl+O asks for files once per press, whether the controller's shortcut hook is installed
// (which then acts for every window of ours) or not (the main window acts itself).
TEST_F(MainWindowMessages, CtrlOOpensTheFileDialogOncePerPress) {
    int dialogs = 0;
    auto previous = velmora::win32::SetFileDialogResponder([&](const velmora::win32::FileDialogRequest&) {
        ++dialogs;
        return std::optional<velmora::win32::FileDialogAnswer>();
    });
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    ASSERT_TRUE(window.Create()) << ui.Error();
    velmora::win32::testing::PumpPending();
    auto key = [](int vk, bool down) {
        velmora::win32::InjectKey(vk, down);
        velmora::win32::testing::PumpPending();
    };
    auto ctrl_o = [&] {
        key(VK_CONTROL, true);
        key('O', true);
        key('O', false);
        key(VK_CONTROL, false);
    };
    SetForegroundWindow(window.GetHwnd());
    ::SetFocus(window.GetHwnd());
    ASSERT_EQ(GetForegroundWindow(), window.GetHwnd());
    ctrl_o();
    EXPECT_EQ(dialogs, 1);
    CBllMain::Instance()->InstallShortcutHook();
    ctrl_o();
    EXPECT_EQ(dialogs, 2);
    CBllMain::Instance()->RemoveShortcutHook();
    velmora::win32::SetFileDialogResponder(previous);
    OleUninitialize();
}

// The tab strip's own buttons ask the controller: the new-tab button opens the file dialog
// instead of adding an empty tab, and a tab's close button leaves the tab to the controller
// (which takes it away with the drawing, on its next mirroring).
TEST_F(MainWindowMessages, TabStripButtonsAskTheController) {
    int dialogs = 0;
    auto previous = velmora::win32::SetFileDialogResponder([&](const velmora::win32::FileDialogRequest&) {
        ++dialogs;
        return std::optional<velmora::win32::FileDialogAnswer>();
    });
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    ASSERT_TRUE(window.Create()) << ui.Error();
    velmora::win32::testing::PumpPending();
    auto* tabs = window.FindChildByName2<SOUI::SChromeTabCtrl>(L"chromeTab");
    ASSERT_NE(tabs, nullptr);
    tabs->GetNewButton()->FireCommand();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(tabs->GetTabCount(), 0);

    velmora::testing::OpenDrawings drawings(environment.root() / "drawings");
    drawings.Open(L"一层平面图.dxf");
    drawings.list.SetCurrent(0);
    window.SyncTabs(drawings.list);
    ASSERT_EQ(tabs->GetTabCount(), 1);
    tabs->GetTab(0)->GetCloseButton()->FireCommand();
    EXPECT_EQ(tabs->GetTabCount(), 1);
    velmora::win32::SetFileDialogResponder(previous);
    OleUninitialize();
}

}  // namespace
