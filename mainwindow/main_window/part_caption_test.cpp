#include "mainwindow/main_window/part_caption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>
#include <sstream>

#include "app/startup/startup_pipe.h"
#include "mainwindow/main_window/login_result.h"
#include "mainwindow/main_window/testing/fake_account.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/wide_text.h"
#include "ui/framework/ui_registry.h"
#include "testing/temp_environment.h"

namespace {

using velmora::testing::FakeAccount;
using velmora::testing::ViewerUiKit;

// The main window with the messages its caption posts to it counted.
class RecordingWindow : public velmora::testing::TestMainWindow {
public:
    explicit RecordingWindow(AccountLink account) : TestMainWindow(std::move(account)) {}
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == kMsgStartupDone) {
            ++startup_done;
            visible_at_startup_done = IsWindowVisible(hwnd) != FALSE;
            return TRUE;
        }
        if (message == WM_CLOSE) {
            ++close_requests;
            return TRUE;
        }
        return TestMainWindow::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    int startup_done = 0;
    int close_requests = 0;
    bool visible_at_startup_done = false;
};

std::string SplashLines(const velmora::testing::TempEnvironment& environment) {
    std::ifstream in(environment.tempDir() / "splash.log");
    std::string line, lines;
    while (std::getline(in, line)) {
        if (line.rfind("progress:", 0) == 0 || line.rfind("exit:", 0) == 0) lines += line + " ";
    }
    return lines;
}

std::string RawLog(const velmora::testing::TempEnvironment& environment) {
    std::ifstream in(environment.tempDir() / "splash.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct StartCase {
    const char* what;
    bool account_started;
    bool updater_starts;
    const char* splash;
    int startup_done;
    int close_requests;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

class CaptionStartup : public ::testing::TestWithParam<StartCase> {};

// The second half of the start-up with a real splash program at the other end of the pipe: the
// splash hears its progress and exit in order, the window shows once the splash has gone, and
// the start-up-done message follows once, unless the update check started the updater.
TEST_P(CaptionStartup, DrivesTheSplashThenShowsTheWindowAndReportsDone) {
    // The process has one splash pipe, which serves one splash: ctest runs each case alone.
    static bool splash_used = false;
    if (std::exchange(splash_used, true)) GTEST_SKIP() << "the splash pipe was used by another case of this process";
    const StartCase& c = GetParam();
    velmora::testing::TempEnvironment environment;
    ViewerUiKit ui;
    ASSERT_TRUE(ui.ok) << ui.Error();
    FakeAccount account;
    account.updater_starts = c.updater_starts;
    const AccountLink link = c.account_started ? account.Link() : AccountLink{};
    CStartupPipe& splash = CStartupPipe::Instance();
    splash.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
    ASSERT_EQ(splash.Start(L"greet"), 0);

    RecordingWindow window(link);
    ASSERT_TRUE(window.Create()) << ui.Error();
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(SplashLines(environment), c.splash) << RawLog(environment);
    EXPECT_EQ(window.startup_done, c.startup_done);
    EXPECT_EQ(window.close_requests, c.close_requests);
    EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
    if (c.startup_done) {
        EXPECT_TRUE(window.visible_at_startup_done);
    }
    if (c.account_started) {
        EXPECT_EQ(account.update_checks, std::vector<bool>{false});
    }
    if (c.updater_starts) {
        // Closing for an update asks nothing.
        EXPECT_EQ(window.GetCaptionPart()->ConfirmClose(true), 1);
    }
    window.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, CaptionStartup,
    ::testing::Values(
        StartCase{"AccountServiceUp", true, false, "progress:30 progress:60 progress:80 progress:100 exit: ", 1, 0},
        StartCase{"AccountServiceDown", false, false, "progress:30 progress:60 progress:100 exit: ", 1, 0},
        StartCase{"UpdaterStarted", true, true, "progress:30 progress:60 progress:80 progress:100 exit: ", 0, 1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace

namespace {

// The dialog after a login result, answered by keys as a user would: Return for "重新登录",
// N for the secondary button.
class LoginResults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui.ok) << ui.Error();
        window = std::make_unique<RecordingWindow>(account.Link());
        ASSERT_TRUE(window->Create()) << ui.Error();
        velmora::win32::testing::PumpPending();
        window->on_app_message = [this] {
            if (steps.empty()) return;
            auto step = std::move(steps.front());
            steps.erase(steps.begin());
            step();
        };
    }
    void TearDown() override { window->DestroyWindow(); }

    // Runs the steps one after another from the dialog's loop.
    void Script(std::vector<std::function<void()>> script) {
        steps = std::move(script);
        PostMessageW(window->GetHwnd(), velmora::testing::TestMainWindow::kRunScript, 0, 0);
    }
    void Next() { PostMessageW(window->GetHwnd(), velmora::testing::TestMainWindow::kRunScript, 0, 0); }
    void Press(UINT key) {
        PostMessageW(UiRegistry::Instance().GetTopWindow(), WM_KEYDOWN, key, 0);
        Next();
    }

    velmora::testing::TempEnvironment environment;
    ViewerUiKit ui;
    FakeAccount account;
    std::unique_ptr<RecordingWindow> window;
    std::vector<std::function<void()>> steps;
};

TEST_F(LoginResults, ASuccessNeedsNoDialogAndCodeZeroIsNoResult) {
    EXPECT_FALSE(window->GetCaptionPart()->ShowLoginResult(1));
    window->GetCaptionPart()->OnMessage(kMorvaneLoginResultMessage, 0, 0);
    EXPECT_EQ(account.logouts, 0);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

// The lent-account dialog offers the customer service without closing; logging in again
// closes it. The user is logged out whatever the choice.
TEST_F(LoginResults, TheCustomerServiceKeepsTheDialogOpenAndLoggingInAgainClosesIt) {
    bool open_after_service = false;
    bool second_result = true;
    Script({[&] { Press('N'); },
            [&] {
                open_after_service = UiRegistry::Instance().HasOpenDialogs();
                // Another result while this one is shown is dropped.
                second_result = window->GetCaptionPart()->ShowLoginResult(-10);
                Press(VK_RETURN);
            }});
    EXPECT_TRUE(window->GetCaptionPart()->ShowLoginResult(kLoginAccountLent));
    EXPECT_TRUE(open_after_service);
    EXPECT_FALSE(second_result);
    EXPECT_EQ(account.services, std::vector<std::wstring>{L"pc_button"});
    EXPECT_EQ(account.logouts, 1);
}

TEST_F(LoginResults, CancelClosesWithoutLoggingInAgain) {
    Script({[&] { Press('N'); }});
    EXPECT_FALSE(window->GetCaptionPart()->ShowLoginResult(-10));
    EXPECT_TRUE(account.services.empty());
    EXPECT_EQ(account.logouts, 1);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

// With no user (the service never gave one), the sign button says so and then closes the
// viewer the normal way, so that open drawings are still offered for saving.
TEST_F(LoginResults, SignWithoutAUserEndsThroughTheNormalClose) {
    account.user_id.clear();
    Script({[&] { Press(VK_RETURN); }});
    window->FindChildByName(L"btn_sign")->FireCommand();
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(window->close_requests, 1);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

}  // namespace
