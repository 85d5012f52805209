// The web view over the real engine on the desktop: a page with Chinese text from a local
// server, a script that calls a function bound by the program, and a screenshot.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/soui/host_wnd.h"
#include "platform/soui/render_target.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/webview/web_engine.h"
#include "platform/win32/display.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/win32.h"
#include "testing/local_http_server.h"
#include "ui/controls/register_controls.h"
#include "ui/controls/wke_webkit.h"

namespace SOUI {
namespace {

constexpr char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
  body { margin: 0; padding: 24px; background: #ffffff; color: #1a1a1a; font-size: 22px; }
  h1 { font-size: 30px; margin: 0 0 12px 0; color: #1f5fbf; }
  .box { border: 1px solid #c9d2de; padding: 12px; background: #f4f6f9; }
</style></head><body>
  <h1>账户登录</h1>
  <div class="box">欢迎使用 Velmora 看图。请输入手机号和密码登录，登录后可同步您的图纸。</div>
  <p id="state">等待脚本…</p>
</body></html>)";

// Runs the thread's loop (windows, timers and the engine's GTK work) until `done` or the cap.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds cap = std::chrono::seconds(30)) {
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + cap;
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < deadline && GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
    return done();
}

class Container : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_WKE_NOTIFY_CONTAINER) results.push_back(static_cast<int>(wparam));
        return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    std::vector<int> results;
};

struct Calls {
    std::vector<std::wstring> args;
    int count = 0;
};

jsValue OnLoginNotify(jsExecState es, void* param) {
    auto* calls = static_cast<Calls*>(param);
    ++calls->count;
    for (int i = 0; i < jsArgCount(es); ++i) calls->args.push_back(jsToTempStringW(es, jsArg(es, i)));
    return jsUndefined();
}

TEST(WebViewOnTheDesktop, APageWithChineseTextLoadsAndItsScriptReachesABoundFunction) {
    if (!velmora::win32::HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::LocalHttpServer server;
    server.routes().Get("/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPage, "text/html; charset=utf-8");
    });
    server.start();

    testing::ResourceFiles files;
    files.Add("LAYOUT", "main",
              R"(<SOUI title="Velmora" size="520,300"><root colorBkgnd="#ffffff">
                   <wkeWebkit name="web" pos="0,0,-0,-0" url=")" +
                  server.url("/login") + R"("/></root></SOUI>)");
    testing::KitApp kit(files);
    ASSERT_TRUE(kit.ok);
    RegisterViewerControls(kit.app);
    velmora::win32::SetProgramFolderForTesting(VELMORA_ENGINE_DIR);
    ASSERT_TRUE(SWkeWebkit::InitEngine()) << "the engine library is built into " << VELMORA_ENGINE_DIR;
    velmora::webview::SetServiceOrigins({server.url("/")});
    Calls calls;
    wkeJsBindFunction("jsLoginDlgNotify", &OnLoginNotify, &calls, 2);
    {
        Container main(L"LAYOUT:main");
        ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 40, 40, 0, 0)) << ToUtf8(kit.app.LastError());
        auto* web = main.FindChildByName2<SWkeWebkit>(L"web");
        ASSERT_NE(web, nullptr);
        ASSERT_NE(web->GetWebView(), nullptr);

        ASSERT_TRUE(RunUntil([&] { return !main.results.empty(); })) << "no load result";
        EXPECT_EQ(main.results.front(), 0);
        EXPECT_GT(web->GetContentSize().cy, 100);

        wkeRunJSW(web->GetWebView(),
                  L"document.getElementById('state').textContent = '脚本已运行：已通知程序';"
                  L"jsLoginDlgNotify(12, '注册页面');");
        ASSERT_TRUE(RunUntil([&] { return calls.count > 0; })) << "the bound function was not called";
        EXPECT_EQ(calls.args, (std::vector<std::wstring>{L"12", L"注册页面"}));

        // The text the script wrote is painted before the picture is taken.
        RunUntil([] { return false; }, std::chrono::seconds(1));
        main.UpdateLayout();
        SOffscreen shot(520, 300);
        main.RenderTo(shot.target(), CRect(0, 0, 520, 300));
        int ink = 0;
        for (int y = 0; y < 300; y += 2) {
            for (int x = 0; x < 520; x += 2) ink += (shot.Pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
        }
        EXPECT_GT(ink, 200) << "the page's text is not in the picture";
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shot.SavePng(std::string(folder) + "/web-view.png"));
        }
        main.DestroyWindow();
    }
    SWkeWebkit::ShutdownEngine();
    velmora::win32::SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace SOUI
