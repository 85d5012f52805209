#include "mainwindow/main_window/part_caption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <sstream>

#include "app/startup/startup_pipe.h"
#include "mainwindow/main_window/login_result.h"
#include "mainwindow/main_window/testing/fake_account.h"
#include "mainwindow/main_window/testing/viewer_ui_kit.h"
#include "online/testing/account_service.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/shell_execute.h"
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

// The process has one splash pipe, made by its first user under the runtime folder of that
// moment. The other cases of this program show main windows whose captions use it, each under a
// runtime folder of its own that is removed afterwards, which would leave the pipe where no splash
// finds it. It is therefore made before any case, under a runtime folder that lasts as long as the
// process; the start-up case points its splash there.
class SplashPipeFolder : public ::testing::Environment {
public:
    void SetUp() override {
        environment_ = std::make_unique<velmora::testing::TempEnvironment>();
        runtime_dir_ = environment_->runtimeDir();
        CStartupPipe::Instance();
    }
    void TearDown() override { environment_.reset(); }
    static const std::filesystem::path& RuntimeDir() { return runtime_dir_; }

private:
    std::unique_ptr<velmora::testing::TempEnvironment> environment_;
    static inline std::filesystem::path runtime_dir_;
};

[[maybe_unused]] ::testing::Environment* const kSplashPipeFolder =
    ::testing::AddGlobalTestEnvironment(new SplashPipeFolder);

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
    setenv("XDG_RUNTIME_DIR", SplashPipeFolder::RuntimeDir().c_str(), 1);  // where the pipe is
    ViewerUiKit ui;
    ASSERT_TRUE(ui.ok) << ui.Error();
    FakeAccount account;
    account.updater_starts = c.updater_starts;
    account.start_result = c.account_started;
    CStartupPipe& splash = CStartupPipe::Instance();
    splash.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
    ASSERT_EQ(splash.Start(L"greet"), 0);

    RecordingWindow window(account.Link());
    ASSERT_TRUE(window.Create()) << ui.Error();
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(SplashLines(environment), c.splash) << RawLog(environment);
    EXPECT_EQ(window.startup_done, c.startup_done);
    EXPECT_EQ(window.close_requests, c.close_requests);
    EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
    if (c.startup_done) {
        EXPECT_TRUE(window.visible_at_startup_done);
    }
    // The service is started for the main window and asked for a login either way; only a
    // started service runs the silent update check.
    EXPECT_EQ(account.started_with, window.GetHwnd());
    EXPECT_EQ(account.login_starts, 1);
    EXPECT_EQ(account.update_checks, c.account_started ? std::vector<bool>{false} : std::vector<bool>{});
    // Its question belongs to the main window, so it stays above it when a hand-over raises it.
    EXPECT_EQ(account.update_owners,
              c.account_started ? std::vector<HWND>{window.GetHwnd()} : std::vector<HWND>{});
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

// The caption part over a main window with an account service; the dialog after a login
// result is answered by keys as a user would: Return for "重新登录",
// N for the secondary button.
class CaptionPart : public ::testing::Test {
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

TEST_F(CaptionPart, ASuccessNeedsNoDialogAndCodeZeroIsNoResult) {
    EXPECT_FALSE(window->GetCaptionPart()->ShowLoginResult(1));
    window->GetCaptionPart()->OnMessage(kMorvaneLoginResultMessage, 0, 0);
    EXPECT_EQ(account.logouts, 0);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

// The lent-account dialog offers the customer service without closing; logging in again
// closes it. The user is logged out whatever the choice.
TEST_F(CaptionPart, TheCustomerServiceKeepsTheDialogOpenAndLoggingInAgainClosesIt) {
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

TEST_F(CaptionPart, CancelClosesWithoutLoggingInAgain) {
    Script({[&] { Press('N'); }});
    EXPECT_FALSE(window->GetCaptionPart()->ShowLoginResult(-10));
    EXPECT_TRUE(account.services.empty());
    EXPECT_EQ(account.logouts, 1);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

// With no user (the service never gave one), the sign button says so and then closes the
// viewer the normal way, so that open drawings are still offered for saving.
TEST_F(CaptionPart, SignWithoutAUserEndsThroughTheNormalClose) {
    account.user_id.clear();
    Script({[&] { Press(VK_RETURN); }});
    window->FindChildByName(L"btn_sign")->FireCommand();
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(window->close_requests, 1);
    EXPECT_FALSE(UiRegistry::Instance().HasOpenDialogs());
}

// The tutorial address is the service's when it gives one, else the site's tutorial page; an
// address that is not a web page never reaches the desktop's opener.
TEST_F(CaptionPart, TutorialOpensTheServicesPageOrTheSitesOwn) {
    const auto opener = environment.root() / "opener";
    const auto opened = environment.root() / "opened";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << opened.string() << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    velmora::win32::SetDesktopOpenerForTesting(opener.string());
    auto lines = [&](std::size_t count) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(opened);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count) break;
            std::this_thread::yield();
        }
        return text;
    };
    const HWND main = window->GetHwnd();
    auto menu = [&](UINT id) { SendMessageW(main, WM_COMMAND, MAKEWPARAM(id, 0), 0); };

    account.values[L"jcurl"] = L"/usr/bin/xterm";
    menu(kCmdTutorial);
    account.values[L"jcurl"] = L"https://learn.example.com/cad";
    menu(kCmdTutorial);
    EXPECT_EQ(lines(1), "https://learn.example.com/cad\n");
    account.values.erase(L"jcurl");
    menu(kCmdTutorial);
    EXPECT_EQ(lines(2), "https://learn.example.com/cad\nhttps://www.example.com/support/course/CAD\n");
    velmora::win32::SetDesktopOpenerForTesting("");
}

}  // namespace

namespace {

// A login the library reports shows in the account area: the head instead of "登录"; a
// logout brings "登录" back.
TEST_F(CaptionPart, TheAccountAreaFollowsTheLoginResult) {
    SOUI::SWindow* sign = window->FindChildByName(L"btn_sign");
    SOUI::SWindow* head = window->FindChildByName(L"img_head");
    ASSERT_TRUE(sign && head);
    EXPECT_EQ(sign->GetWindowText(), L"登录");
    EXPECT_FALSE(head->IsVisible());
    account.logged_in = true;
    window->GetCaptionPart()->OnMessage(kMorvaneLoginResultMessage, 0, 1);
    EXPECT_TRUE(sign->IsVisible());
    EXPECT_EQ(sign->GetWindowText(), L"");
    EXPECT_EQ(sign->GetToolTipText(), L"个人中心");
    EXPECT_TRUE(head->IsVisible());
    account.logged_in = false;
    Script({[&] { Press('N'); }});
    EXPECT_FALSE(window->GetCaptionPart()->ShowLoginResult(-10));
    EXPECT_EQ(sign->GetWindowText(), L"登录");
    EXPECT_FALSE(head->IsVisible());
}

}  // namespace

namespace {

// When the login page cannot be shown, the real account library is told the login came from
// the login page with its trigger flag set, and the caption goes on as after a closed page.
TEST(CaptionLoginPage, APageThatCannotBeShownHandsTheLoginToTheAccountLibrary) {
    velmora::testing::AccountService& service = velmora::testing::SharedAccountService();
    ViewerUiKit ui;
    ASSERT_TRUE(ui.ok) << ui.Error();
    CBLLAccountMgr& manager = CBLLAccountMgr::Instance();
    manager.SetLoginTrigger(L"1", false);
    FakeAccount fake;
    AccountLink link = fake.Link();
    link.user = manager.GetUserInfo();
    link.set_login_trigger = [](const std::wstring& trigger, bool flag) {
        CBLLAccountMgr::Instance().SetLoginTrigger(trigger, flag);
    };
    int shown = 0;
    link.show_page = [&shown](AccountPage page, HWND) -> int {
        if (page == AccountPage::kLogin) throw std::runtime_error("the page's layout is missing");
        return ++shown;
    };
    RecordingWindow window(link);
    ASSERT_TRUE(window.Create()) << ui.Error();
    window.GetCaptionPart()->OnMessage(kMsgReLogin, static_cast<WPARAM>(AccountPage::kUserCenter), 0);
    EXPECT_EQ(shown, 1) << "the user centre asked for after the login page still shows";

    std::ifstream file(service.environment.dataHome() / "Velmora/morvane.json");
    const nlohmann::json state = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state.value("login_trigger", ""), "0");
    EXPECT_EQ(state.value("trigger_flag", false), true);
    window.DestroyWindow();
}

}  // namespace
