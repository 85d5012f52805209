// The account page dialog with the real account library and a scripted web engine: each bound
// function called by a page of the account service, refused for pages of other origins or
// schemes and for views outside the dialog, the load and failure states, and the end codes.

#include "online/dlg_wke.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/testing/shared_account_service.h"
#include "platform/webview/scripted_engine.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/window_fade.h"
#include "testing/temp_environment.h"
#include "ui/controls/register_controls.h"
#include "ui/controls/text_load_animate.h"
#include "ui/framework/testing/framework_app.h"


namespace SOUI {
namespace {

using velmora::webview::ScriptedWebEngine;
using velmora::webview::ScriptedWebPage;

std::string ReadSource(const std::string& path) {
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

testing::ResourceFiles DialogLayout() {
    testing::ResourceFiles files;
    files.Add("LAYOUTGLOBAL", "XML_WKEDLG", ReadSource("resources/viewer/layout/dlg_wke.xml"));
    return files;
}

class WkeDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { base = velmora::testing::SharedAccountServiceBase(); }
    WkeDialogTest() {
        velmora::webview::UseEngine(engine);
        RegisterViewerControls(app.kit.app);
        velmora::win32::SetDesktopOpenerForTesting(opener.string());
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        ::mkfifo(opened.c_str(), 0600);
    }
    ~WkeDialogTest() override {
        velmora::win32::SetDesktopOpenerForTesting("");
        wkeShutdown();
    }
    ScriptedWebPage& Page() { return *engine->LastPage(); }
    // Runs the dialog in a mode; the script acts from inside its loop and ends it.
    INT_PTR Run(int mode, std::function<void(testing::Scripted<SDlgWke>&)> script) {
        testing::Scripted<SDlgWke> dialog;
        dialog.SetMode(mode);
        dialog.on_run = [this, script = std::move(script)](testing::Scripted<SDlgWke>& running) {
            // The dialog's page is made on its window's next pass through its loop.
            clock.Advance(USER_TIMER_MINIMUM);
            velmora::win32::testing::PumpPending();
            script(running);
        };
        return dialog.DoModal(nullptr);
    }
    // What the opener program was started with, sorted. Each start is a process of its own, so
    // the lines arrive in any order: reads until every expected one came, then a little longer
    // for any that should not have come.
    std::vector<std::string> OpenedAddresses(const std::vector<std::string>& expected) const {
        const int fd = ::open(opened.c_str(), O_RDWR);
        std::string text;
        std::vector<std::string> lines;
        pollfd ready{fd, POLLIN, 0};
        auto all_came = [&] {
            return std::all_of(expected.begin(), expected.end(), [&](const std::string& e) {
                return std::find(lines.begin(), lines.end(), e) != lines.end();
            });
        };
        for (;;) {
            if (::poll(&ready, 1, all_came() ? 300 : 20000) <= 0) break;
            char buffer[512];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
                lines.push_back(text.substr(0, end));
            }
        }
        ::close(fd);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static std::string base;  // the account service's pages
    velmora::win32::ScopedVirtualClock clock;
    velmora::testing::TempEnvironment environment;
    testing::FrameworkApp app{DialogLayout()};
    std::shared_ptr<ScriptedWebEngine> engine = std::make_shared<ScriptedWebEngine>();
    std::filesystem::path opener = environment.root() / "opener";
    std::filesystem::path opened = environment.root() / "opened";
};
std::string WkeDialogTest::base;

TEST_F(WkeDialogTest, EachModeLoadsItsAccountPage) {
    struct Case {
        int mode;
        std::string path;
    };
    const Case cases[] = {{kWkeLogin, "Index/UserLogin/DoMergeLogin?"},   {kWkeLoginTitled, "Index/UserLogin/DoMergeLogin?"},
                          {kWkeUserCenter, "Index/UserLogin/UserCenterMid?"}, {kWkeUserCenter2, "Index/UserLogin/UserCenterMid?"},
                          {kWkeAbout, "Index/UserLogin/About?"},            {kWkeRegister, "Index/UserLogin/DoRegister?"}};
    for (const Case& c : cases) {
        std::string loaded;
        EXPECT_EQ(Run(c.mode,
                      [&](auto& dialog) {
                          loaded = Page().Url();
                          dialog.EndDialog(5);
                      }),
                  5);
        EXPECT_EQ(loaded.rfind(base + c.path, 0), 0u) << c.mode << " " << loaded;
    }
}

TEST_F(WkeDialogTest, PageCodesEndTheDialogOrSwitchItsPage) {
    struct Case {
        int code;
        INT_PTR end;
    };
    const Case cases[] = {{-1, 8}, {-3, 1}, {-2, -2}, {-4, -4}, {-5, -5}, {-6, -6}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Run(kWkeLogin,
                      [&](auto&) {
                          Page().FinishLoad(true);
                          Page().CallFromPage("jsLoginDlgNotify", {std::to_wstring(c.code), L""});
                      }),
                  c.end)
            << c.code;
    }
    // 12 switches to the register page (an empty path keeps the last one), 14 back to login.
    std::vector<std::string> loads;
    int mode = 0;
    Run(kWkeLogin, [&](auto& dialog) {
        Page().CallFromPage("jsLoginDlgNotify", {L"12", L""});
        velmora::win32::testing::PumpPending();
        loads.push_back(Page().Url());
        Page().CallFromPage("jsLoginDlgNotify", {L"12", L"Index/UserLogin/RegisterMobile"});
        velmora::win32::testing::PumpPending();
        loads.push_back(Page().Url());
        Page().CallFromPage("jsLoginDlgNotify", {L"14", L""});
        velmora::win32::testing::PumpPending();
        loads.push_back(Page().Url());
        mode = dialog.GetMode();
        dialog.EndDialog(0);
    });
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_NE(loads[0].find("Index/UserLogin/DoRegister?"), std::string::npos) << loads[0];
    EXPECT_NE(loads[1].find("Index/UserLogin/RegisterMobile?"), std::string::npos) << loads[1];
    EXPECT_NE(loads[2].find("Index/UserLogin/DoMergeLogin?"), std::string::npos) << loads[2];
    EXPECT_EQ(mode, kWkeLoginTitled);
    SDlgWke::RegisterPath() = L"Index/UserLogin/DoRegister?";
}

// While its page loads, the loading box sits in the middle of the screen (there is no parent).
TEST_F(WkeDialogTest, TheLoadingBoxIsCentred) {
    Run(kWkeLogin, [&](auto& dialog) {
        RECT box{};
        ::GetWindowRect(dialog.GetHwnd(), &box);
        EXPECT_EQ(box.right - box.left, 140 + 14);
        EXPECT_EQ((box.left + box.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2);
        EXPECT_EQ((box.top + box.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
        dialog.EndDialog(0);
    });
}

TEST_F(WkeDialogTest, AFailedLoadShowsTheErrorBoxAndALoadedPageItsContentSize) {
    Run(kWkeAbout, [&](auto& dialog) {
        Page().FailLoad();
        velmora::win32::testing::PumpPending();
        EXPECT_EQ(dialog.GetLoadState(), -9999);
        EXPECT_TRUE(dialog.FindChildByName(L"wnd_error")->IsVisible(false));
        Page().SetContentSize(750, 470);
        dialog.FindChildByName(L"btn_flush")->FireCommand();
        Page().FinishLoad(true);
        velmora::win32::testing::PumpPending();
        EXPECT_EQ(dialog.GetLoadState(), 0);
        EXPECT_FALSE(dialog.FindChildByName(L"wnd_error")->IsVisible(false));
        RECT rect{};
        ::GetWindowRect(dialog.GetHwnd(), &rect);
        EXPECT_EQ(rect.right - rect.left, 750 + 14);
        EXPECT_EQ(rect.bottom - rect.top, 470 + 14);
        dialog.EndDialog(0);
    });
}

// The loading box animates while the page loads. From it, a loaded page and the error box fade
// in over 80 ms and end opaque with the dialog still answering; a page loaded after the reload
// link (no loading box) shows at once.
TEST_F(WkeDialogTest, TheBoxFadesInFromTheLoadingBox) {
    for (const bool loads : {true, false}) {
        SCOPED_TRACE(loads ? "loaded" : "failed");
        std::vector<int> steps;
        EXPECT_EQ(Run(kWkeLogin,
                      [&](auto& dialog) {
                          auto* animation = dialog.template FindChildByName2<STextLoadAnimateControl>(L"ani_loading");
                          ASSERT_NE(animation, nullptr);
                          EXPECT_TRUE(animation->IsStarted());
                          Page().SetContentSize(400, 480);
                          loads ? Page().FinishLoad(true) : Page().FailLoad();
                          velmora::win32::testing::PumpPending();
                          EXPECT_FALSE(animation->IsStarted()) << "the loading animation runs on hidden";
                          steps.push_back(velmora::win32::WindowFadeAlpha(dialog.GetHwnd()));
                          for (int i = 0; i < 2; ++i) {
                              clock.Advance(40);
                              velmora::win32::testing::PumpPending();
                              steps.push_back(velmora::win32::WindowFadeAlpha(dialog.GetHwnd()));
                          }
                          EXPECT_TRUE(IsWindowVisible(dialog.GetHwnd()));
                          if (!loads) {
                              dialog.FindChildByName(L"btn_flush")->FireCommand();
                              Page().FinishLoad(true);
                              velmora::win32::testing::PumpPending();
                              EXPECT_EQ(dialog.GetLoadState(), 0);
                              EXPECT_EQ(velmora::win32::WindowFadeAlpha(dialog.GetHwnd()), 255);
                          }
                          Page().CallFromPage("jsLoginDlgNotify", {L"-3", L""});
                      }),
                  1);
        EXPECT_EQ(steps, (std::vector<int>{0, 127, 255}));
    }
}

// A scale change over the error box lays it out again at the new scale and reports the failed
// page once more: two failure records of the page reach the account service.
TEST_F(WkeDialogTest, AScaleChangeOverTheErrorBoxReportsTheFailureAgain) {
    ASSERT_TRUE(velmora::testing::StartSharedAccountReporting());
    RECT box{};
    Run(kWkeAbout, [&](auto& dialog) {
        Page().FailLoad();
        velmora::win32::testing::PumpPending();
        RECT proposal{};
        ::GetWindowRect(dialog.GetHwnd(), &proposal);
        SendMessageW(dialog.GetHwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&proposal));
        velmora::win32::testing::PumpPending();
        ::GetWindowRect(dialog.GetHwnd(), &box);
        EXPECT_TRUE(dialog.FindChildByName(L"wnd_error")->IsVisible(true));
        dialog.EndDialog(0);
    });
    EXPECT_EQ(box.right - box.left, (160 + 14) * 2);
    EXPECT_EQ(box.bottom - box.top, (160 + 14) * 2);
    const auto failures = velmora::testing::SharedAccountRecords(
        [](const nlohmann::json& record) {
            return record.value("kind", "") == "3" &&
                   record.at("data").at("ext_data").value("describe", "") == "load_web_page_fail";
        },
        2);
    ASSERT_EQ(failures.size(), 2u);
    // The records carry their second of sending; a slow run may cross a second between the two.
    EXPECT_EQ(failures[0].at("data"), failures[1].at("data"));
    EXPECT_EQ(failures[0].at("kind"), failures[1].at("kind"));
}

// Addresses are opened from account pages only when they are web addresses; pages of other
// origins, file pages and views outside the dialog reach nothing.
TEST_F(WkeDialogTest, PagesOpenOnlyWebAddressesAndOnlyFromTheAccountService) {
    Run(kWkeUserCenter, [&](auto& dialog) {
        Page().CallFromPage("UserinfoDlgNotify", {L"2", L"https://www.velmora.test/vip"});
        Page().CallFromPage("UserinfoDlgNotify", {L"2", L"file:///etc/passwd"});
        Page().CallFromPage("UserinfoDlgNotify", {L"2", L"javascript:alert(1)"});
        Page().CallFromPage("UserinfoDlgNotify", {L"2", L"/usr/bin/xterm"});
        Page().CallFromFrame("https://evil.test", "UserinfoDlgNotify", {L"2", L"https://evil.test/x"});
        Page().CallFromFrame("file:///tmp/page.html", "UserinfoDlgNotify", {L"2", L"https://www.velmora.test/f"});
        dialog.EndDialog(0);
    });
    // A view of the bottom bar (not in a page dialog) calling the same function.
    wkeWebView strip = wkeCreateWebView();
    wkeLoadURLW(strip, Utf82W(base + "ad").c_str());
    Page().CallFromPage("UserinfoDlgNotify", {L"2", L"https://www.velmora.test/ad"});
    Page().CallFromPage("jsAboutDlgNotify", {L"2", L"https://www.velmora.test/ad"});
    wkeDestroyWebView(strip);
    Run(kWkeAbout, [&](auto& dialog) {
        Page().CallFromPage("jsAboutDlgNotify", {L"2", L"HTTPS://www.velmora.test/end"});
        dialog.EndDialog(0);
    });
    const std::vector<std::string> expected{"HTTPS://www.velmora.test/end", "https://www.velmora.test/vip"};
    EXPECT_EQ(OpenedAddresses(expected), expected);
}

TEST_F(WkeDialogTest, CommonFunctionsCopyCloseAndTellTheMainWindow) {
    std::vector<UINT> mainMessages;
    velmora::win32::testing::Procedure procedure = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_ACCOUNT_LOGIN_DONE) mainMessages.push_back(static_cast<UINT>(w));
        return DefWindowProcW(h, m, w, l);
    };
    HWND main = velmora::win32::testing::CreateTestWindow(&procedure);
    UiRegistry::Instance().SetMainWnd(main);
    EXPECT_EQ(Run(kWkeUserCenter2, [&](auto&) { Page().CallFromPage("wc_UserLogin", {}); }), kWkeClosed);
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(mainMessages, std::vector<UINT>{kWkeUserCenter2});

    EXPECT_EQ(Run(kWkeLogin,
                  [&](auto&) {
                      Page().CallFromPage("jsCopyTextData", {L"复制的文字"});
                      EXPECT_FALSE(Page().CallFromPage("jsGetSystemInfo", {}).value_or(L"").empty());
                      Page().CallFromPage("jsCommonTipDlg", {L""});
                  }),
              kWkeClosed);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(text))), L"复制的文字");
    GlobalUnlock(text);
    CloseClipboard();
    UiRegistry::Instance().SetMainWnd(nullptr);
    DestroyWindow(main);
}

// The advert strip's page may click its adverts and nothing else: none of the dialog's functions
// answers it, nor a page of the account service shown outside a page dialog.
TEST_F(WkeDialogTest, PagesOutsideThePageDialogReachNoneOfItsFunctions) {
    Run(kWkeFeedback, [&](auto& dialog) { dialog.EndDialog(0); });  // binds the dialog's functions
    velmora::webview::AllowFunctionsFor("https://ads.velmora.test/strip", {"adClick"});
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    std::vector<UINT> notices;
    velmora::win32::testing::Procedure procedure = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_WKE_PAGE_NOTIFY || m == WM_ACCOUNT_LOGIN_DONE) notices.push_back(m);
        return DefWindowProcW(h, m, w, l);
    };
    HWND main = velmora::win32::testing::CreateTestWindow(&procedure);
    UiRegistry::Instance().SetMainWnd(main);
    for (const std::string& strip : {std::string("https://ads.velmora.test/strip"), base + "Index/Ad"}) {
        SCOPED_TRACE(strip);
        wkeWebView view = wkeCreateWebView();
        wkeSetHandle(view, main);
        wkeLoadURLW(view, Utf82W(strip).c_str());
        EXPECT_EQ(Page().CallFromPage("jsGetSystemInfo", {}), std::nullopt);
        Page().CallFromPage("jsCopyTextData", {L"from the strip"});
        Page().CallFromPage("ShowFeedbackWindow", {});
        Page().CallFromPage("jsCommonTipDlg", {L""});
        Page().CallFromPage("wc_UserLogin", {});
        Page().CallFromPage("jsLoginDlgNotify", {L"11", L"https://www.velmora.test/strip"});
        Page().CallFromPage("fb_OpenUrl", {L"https://www.velmora.test/strip"});
        wkeDestroyWebView(view);
    }
    velmora::win32::testing::PumpPending();
    EXPECT_TRUE(notices.empty());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_TRUE(OpenedAddresses({}).empty());
    UiRegistry::Instance().SetMainWnd(nullptr);
    DestroyWindow(main);
}

TEST_F(WkeDialogTest, AModeWithoutAPageShowsTheErrorBoxAtOnce) {
    Run(3, [&](auto& dialog) {
        EXPECT_TRUE(dialog.GetPageUrl().empty());
        EXPECT_TRUE(dialog.FindChildByName(L"wnd_error")->IsVisible(false));
        dialog.EndDialog(0);
    });
}

}  // namespace
}  // namespace SOUI
