#include "mainwindow/main_window/main_evt.h"

#include <gtest/gtest.h>

#include "app/controller/bll_main.h"
#include "foundation/copy_data.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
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
    EXPECT_EQ(CBllMain::Instance()->GetCommandArgs(), arguments);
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

}  // namespace
