// The account page dialog and the update question on the desktop, with Chinese text, at 100 %
// and 200 %. With VELMORA_SCREENSHOT_DIR set, the pictures are saved there as
// online-<dialog>-<scale>.png.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup/private_font.h"
#include "foundation/text_conversion.h"
#include "online/account_mgr.h"
#include "online/dlg_wke.h"
#include "online/update_checker.h"
#include "platform/webview/scripted_engine.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/monitor.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/window_fade.h"
#include "testing/local_http_server.h"
#include "testing/temp_environment.h"
#include "ui/controls/wke_webkit.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/testing/framework_app.h"
#include "ui/framework/ui_registry.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

std::string ReadSource(const std::string& path) {
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Save(HWND hwnd, const std::string& name, int scale) {
    const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR");
    const auto pixels = CaptureWindow(NativeWindowId(hwnd));
    EXPECT_GT(pixels.width, 0);
    if (folder) pixels.SavePng(std::string(folder) + "/online-" + name + "-" + std::to_string(scale) + ".png");
}

// A few turns of the loop (each at least one 20 ms tick), for the window to paint.
void LetItPaint() {
    int turns = 0;
    PumpUntil([&] { return ++turns > 10; });
}

int g_scale = 100;
// The status the local account service answers its sign-in page with.
std::atomic<int> g_signInStatus{200};

// The sign-in page of a local account service, over plain HTTP so the real engine shows it.
constexpr char kSignInPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
  body { margin: 0; width: 400px; height: 480px; font-family: sans-serif; background: #ffffff; color: #1a1a1a; }
  .head { height: 44px; line-height: 44px; padding: 0 20px; font-size: 16px; border-bottom: 1px solid #e8e8e8; }
  .form { padding: 28px 40px; }
  input { display: block; width: 100%; height: 38px; margin: 0 0 16px 0; padding: 0 10px; box-sizing: border-box;
          border: 1px solid #d0d5dd; border-radius: 4px; font-size: 14px; }
  button { width: 100%; height: 40px; border: 0; border-radius: 4px; background: #2f6fed; color: #ffffff; font-size: 15px; }
  .links { margin-top: 16px; font-size: 13px; color: #2f6fed; display: flex; justify-content: space-between; }
</style></head><body>
  <div class="head">登录 VelmoraCAD看图</div>
  <div class="form">
    <input placeholder="手机号"><input placeholder="密码" type="password">
    <button>登录</button>
    <div class="links"><span>注册账号</span><span>忘记密码？</span></div>
  </div></body></html>)";

// Ends the account library before the local service and the program's statics go.
struct AccountTeardown : ::testing::Environment {
    void TearDown() override { CBLLAccountMgr::Destroy(); }
};

// The account library set up once for this program, with the local service above.
std::string AccountServiceBase() {
    static const bool teardown = (::testing::AddGlobalTestEnvironment(new AccountTeardown), true);
    (void)teardown;
    static velmora::testing::TempEnvironment* environment = new velmora::testing::TempEnvironment();
    static velmora::testing::LocalHttpServer* server = [] {
        auto* local = new velmora::testing::LocalHttpServer();
        local->routes().Get("/Index/UserLogin/DoMergeLogin", [](const httplib::Request&, httplib::Response& response) {
            response.status = g_signInStatus;
            response.set_content(response.status == 200 ? kSignInPage : "<html><body>Internal Server Error</body></html>",
                                 "text/html; charset=utf-8");
        });
        local->start();
        velmora::win32::SetProgramFolderForTesting(VELMORA_PARTNER_DIR);
        const std::wstring base = Utf82W(local->url("/"));
        CBLLAccountMgr::Instance().InitAppInfo({L"Velmora", Utf82W((environment->root() / "config.ini").string()),
                                                L"235", L"001", L"262", L"K3y", base, base, L"https://127.0.0.1/CAD",
                                                L"262235205", L"K3y"});
        return local;
    }();
    return server->url("/");
}

class OnlineOnTheDesktop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        velmora::win32::SetMonitors(
            {{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}, static_cast<UINT>(96 * GetParam() / 100), true}});
        files.Add("LAYOUTGLOBAL", "XML_WKEDLG", ReadSource("resources/viewer/layout/dlg_wke.xml"));
        // The loading animation's glyphs, as the program registers them at start.
        static CPrivateFont font;
        if (!font.IsRegistered()) {
            EXPECT_TRUE(font.Register(ReadSource("resources/viewer/font/loading.ttf")));
        }
        app = std::make_unique<testing::FrameworkApp>(files);
        ASSERT_TRUE(app->ok);
        RegisterViewerControls(app->kit.app);
        velmora::webview::UseEngine(engine);
        AccountServiceBase();
    }
    void TearDown() override { wkeShutdown(); }

    velmora::testing::XDesktop desktop;
    testing::ResourceFiles files;
    std::unique_ptr<testing::FrameworkApp> app;
    std::shared_ptr<velmora::webview::ScriptedWebEngine> engine =
        std::make_shared<velmora::webview::ScriptedWebEngine>();
};

TEST_P(OnlineOnTheDesktop, AFailedSignInPageShowsItsErrorBox) {
    testing::Scripted<SDlgWke> dialog;
    dialog.SetMode(kWkeLoginTitled);
    dialog.on_run = [&](auto& d) {
        ASSERT_TRUE(PumpUntil([&] { return engine->LastPage() != nullptr; })) << "no page was made";
        engine->LastPage()->FailLoad();
        PumpUntil([&] { return d.FindChildByName(L"wnd_error")->IsVisible(true); });
        LetItPaint();
        Save(d.GetHwnd(), "load-failed", GetParam());
        d.EndDialog(0);
    };
    dialog.DoModal(nullptr);
}

TEST_P(OnlineOnTheDesktop, TheSignInBoxWhileItsPageLoads) {
    testing::Scripted<SDlgWke> dialog;
    dialog.SetMode(kWkeLoginTitled);
    dialog.on_run = [&](auto& d) {
        LetItPaint();
        Save(d.GetHwnd(), "sign-in-loading", GetParam());
        d.EndDialog(0);
    };
    dialog.DoModal(nullptr);
}

TEST_P(OnlineOnTheDesktop, TheSignInPageFromTheAccountService) {
    velmora::webview::UseEngine(nullptr);
    ASSERT_TRUE(SWkeWebkit::InitEngine()) << "the engine library is built into " << VELMORA_PARTNER_DIR;
    testing::Scripted<SDlgWke> dialog;
    dialog.SetMode(kWkeLogin);
    dialog.on_run = [&](auto& d) {
        EXPECT_TRUE(PumpUntil([&] { return d.GetLoadState() == 0; })) << "the page did not load";
        // The box takes the page's 400 x 480 and the shadow's 7 on each side, at the scale.
        const int scale = GetParam();
        RECT box{};
        GetWindowRect(d.GetHwnd(), &box);
        EXPECT_EQ(box.right - box.left, (400 + 14) * scale / 100);
        EXPECT_EQ(box.bottom - box.top, (480 + 14) * scale / 100);
        // The page's blue sign-in button (at 47..367 x 188..228 of the page) shows, opaque, once
        // the engine has painted the page at its size and the box has faded in.
        const int x = (7 + 207) * scale / 100, y = (7 + 208) * scale / 100;
        const auto blue = [&] {
            const auto pixels = CaptureWindow(NativeWindowId(d.GetHwnd()));
            if (pixels.width <= x || pixels.height <= y) return false;
            const std::uint32_t argb = pixels.argb[static_cast<std::size_t>(y) * pixels.width + x];
            return ((argb >> 16) & 0xFF) < 0x60 && (argb & 0xFF) > 0xC0 && (argb >> 24) == 0xFF;
        };
        EXPECT_TRUE(PumpUntil(blue)) << "the page was not painted at its size";
        EXPECT_EQ(velmora::win32::WindowFadeAlpha(d.GetHwnd()), 255);
        LetItPaint();
        Save(d.GetHwnd(), "sign-in", GetParam());
        d.EndDialog(0);
    };
    dialog.DoModal(nullptr);
}

// The service answers with its own error page (status 500): the box shows its error view, with
// its buttons and close button, as for a page that could not be reached.
TEST_P(OnlineOnTheDesktop, AnErrorPageOfTheServiceIsAFailedLoad) {
    velmora::webview::UseEngine(nullptr);
    ASSERT_TRUE(SWkeWebkit::InitEngine()) << "the engine library is built into " << VELMORA_PARTNER_DIR;
    g_signInStatus = 500;
    testing::Scripted<SDlgWke> dialog;
    dialog.SetMode(kWkeLogin);
    dialog.on_run = [&](auto& d) {
        EXPECT_TRUE(PumpUntil([&] { return d.FindChildByName(L"wnd_error")->IsVisible(true); }))
            << "the error page showed as a loaded page";
        LetItPaint();
        Save(d.GetHwnd(), "http-500", GetParam());
        d.EndDialog(0);
    };
    dialog.DoModal(nullptr);
    g_signInStatus = 200;
}

// The desktop's scale changes while the sign-in page shows (100 % to 200 % or back): the box
// measures its page again and takes the page's size at the new scale, painted sharp.
TEST_P(OnlineOnTheDesktop, TheSignInPageFollowsAScaleChange) {
    velmora::webview::UseEngine(nullptr);
    ASSERT_TRUE(SWkeWebkit::InitEngine()) << "the engine library is built into " << VELMORA_PARTNER_DIR;
    const int scale = GetParam() == 100 ? 200 : 100;
    testing::Scripted<SDlgWke> dialog;
    dialog.SetMode(kWkeLogin);
    dialog.on_run = [&](auto& d) {
        ASSERT_TRUE(PumpUntil([&] { return d.GetLoadState() == 0; })) << "the page did not load";
        const UINT dpi = static_cast<UINT>(96 * scale / 100);
        velmora::win32::SetMonitors({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}, dpi, true}});
        RECT proposal{};
        GetWindowRect(d.GetHwnd(), &proposal);
        SendMessageW(d.GetHwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&proposal));
        const auto sized = [&] {
            RECT box{};
            GetWindowRect(d.GetHwnd(), &box);
            return box.right - box.left == (400 + 14) * scale / 100 && box.bottom - box.top == (480 + 14) * scale / 100;
        };
        EXPECT_TRUE(PumpUntil(sized)) << "the box did not take the page's size at " << scale << " %";
        // The page is laid out at the new scale, not stretched from the old: the blue button's
        // left edge (7 + 40 page pixels in) goes from white to blue without a blended pixel.
        const int x = (7 + 40) * scale / 100, y = (7 + 208) * scale / 100;
        const auto sharp = [&] {
            const auto pixels = CaptureWindow(NativeWindowId(d.GetHwnd()));
            if (pixels.width <= x || pixels.height <= y) return false;
            const std::uint32_t white = pixels.At(x - 1, y), blue = pixels.At(x, y);
            return (white & 0xFFFFFF) == 0xFFFFFF && (blue & 0xFFFFFF) == 0x2F6FED;
        };
        EXPECT_TRUE(PumpUntil(sharp)) << "the page was not painted at its size";
        LetItPaint();
        Save(d.GetHwnd(), "sign-in-rescaled", scale);
        d.EndDialog(0);
    };
    dialog.DoModal(nullptr);
}

TEST_P(OnlineOnTheDesktop, TheUpdateQuestion) {
    g_scale = GetParam();
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        HWND top = UiRegistry::Instance().GetTopWindow();
        Save(top, "update-question", g_scale);
        PostMessageW(top, WM_CLOSE, 0, 0);
    });
    (void)timer;
    ShowUpdateNotice(nullptr, {L"提示", L"检测到新版本，是否关闭软件并更新？", L"更新", L"取消"});
}

INSTANTIATE_TEST_SUITE_P(Scales, OnlineOnTheDesktop, ::testing::Values(100, 200));

}  // namespace
}  // namespace SOUI
