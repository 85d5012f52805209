// The account page dialog and the update question on the desktop, with Chinese text, at 100 %
// and 200 %. With VELMORA_SCREENSHOT_DIR set, the pictures are saved there as
// online-<dialog>-<scale>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "online/dlg_wke.h"
#include "online/update_checker.h"
#include "platform/webview/scripted_engine.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/monitor.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/testing/framework_app.h"
#include "ui/framework/ui_registry.h"

namespace velmora::testing {
std::string SharedAccountServiceBase();
}  // namespace velmora::testing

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

class OnlineOnTheDesktop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        velmora::win32::SetMonitors(
            {{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 1024}, static_cast<UINT>(96 * GetParam() / 100), true}});
        files.Add("LAYOUTGLOBAL", "XML_WKEDLG", ReadSource("resources/viewer/layout/dlg_wke.xml"));
        app = std::make_unique<testing::FrameworkApp>(files);
        ASSERT_TRUE(app->ok);
        RegisterViewerControls(app->kit.app);
        velmora::webview::UseEngine(engine);
        velmora::testing::SharedAccountServiceBase();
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
