// The web view over the real engine on the desktop: a page with Chinese text from a local
// server, a script that calls functions bound by the program and shows what one returns, text
// composed by the desktop's input method typed into the page, the caption band dragging the
// window, and a screenshot.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/sys_special_folder.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/render_target.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/webview/web_engine.h"
#include "platform/win32/display.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32.h"
#include "testing/local_http_server.h"
#include "testing/x_desktop.h"
#include "ui/controls/register_controls.h"
#include "ui/controls/wke_webkit.h"

namespace SOUI {
namespace {

// The input is placed absolutely so that the test can aim at it by number: it starts at 24,236 and
// is 300 by 36, which puts a click at 120,254 in the middle of its height. The bounds checked for
// the composition window rest on the same figures, so moving the box means changing both.
constexpr char kPage[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
  body { margin: 0; padding: 24px; background: #ffffff; color: #1a1a1a; font-size: 22px; }
  h1 { font-size: 30px; margin: 0 0 12px 0; color: #1f5fbf; }
  .box { border: 1px solid #c9d2de; padding: 12px; background: #f4f6f9; }
</style></head><body>
  <h1>账户登录</h1>
  <div class="box">欢迎使用 Velmora 看图。请输入手机号和密码登录，登录后可同步您的图纸。</div>
  <p id="state">等待脚本…</p>
  <input id="name" style="position: absolute; left: 24px; top: 236px; width: 300px; height: 36px; font-size: 22px">
</body></html>)";

// Runs the thread's loop (windows, timers and the engine's GTK work) until `done` or the cap.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds cap = std::chrono::seconds(30)) {
    // GetMessageW blocks while the queue is empty. The 20 ms timer keeps messages coming, so that
    // the condition and the deadline are looked at again even when nothing else happens.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + cap;
    MSG msg;
    // The condition is tested before the first wait, so one that already holds costs no message. A
    // WM_QUIT makes GetMessageW return 0 and ends the wait early.
    while (!done() && std::chrono::steady_clock::now() < deadline && GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, tick);
    // The condition is asked once more, so one that came true with the last message still counts.
    // It therefore runs at least twice and must bear repeating. With a condition that stays false,
    // the call just pumps messages for the length of the cap.
    return done();
}

// Stands in for the program's main window: it notes what the web view reports about loading and
// then lets the base class handle the message as usual.
class Container : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_WKE_NOTIFY_CONTAINER) results.push_back(static_cast<int>(wparam));
        return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    // One entry for each notification, in order of arrival. The tests wait on its size and take 0
    // as a page that loaded.
    std::vector<int> results;
};

// What the page last passed to the bound function. Its address goes to the engine as the binding's
// parameter, so it is declared outside the window's block and outlives the engine's shutdown.
struct Calls {
    std::vector<std::wstring> args;
    // Set to 0 before a script runs. A value above 0 then shows that the page has called back and
    // that args can be read.
    int count = 0;
};

jsValue OnGetSystemInfo(jsExecState es) { return jsString(es, "Debian 12 · 看图 2.0"); }

// Clears the earlier arguments first, so args holds the last call alone. Each one is copied into a
// wstring as text, so a number 12 from the page arrives as L"12".
jsValue OnLoginNotify(jsExecState es, void* param) {
    auto* calls = static_cast<Calls*>(param);
    ++calls->count;
    calls->args.clear();
    for (int i = 0; i < jsArgCount(es); ++i) calls->args.push_back(jsToTempStringW(es, jsArg(es, i)));
    return jsUndefined();
}

// The steps run in one window and build on each other: load, call, restrict, type, drag, picture.
// The engine is started before the functions are bound, and both are done before the window
// creates its view.
TEST(WebViewOnTheDesktop, APageGetsABoundFunctionsValueTakesComposedTextAndItsCaptionBandMovesTheWindow) {
    if (!velmora::win32::HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::XDesktop desktop;
    ASSERT_TRUE(desktop.connected());
    velmora::testing::LocalHttpServer server;
    server.routes().Get("/login", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPage, "text/html; charset=utf-8");
    });
    server.start();

    testing::ResourceFiles files;
    // The layout is put together at run time because the address of the page comes from the
    // server, which has been started by now.
    files.Add("LAYOUT", "main",
              R"(<SOUI title="Velmora" size="520,300"><root colorBkgnd="#ffffff">
                   <wkeWebkit name="web" pos="0,0,-0,-0" url=")" +
                  server.url("/login") + R"("/></root></SOUI>)");
    testing::KitApp kit(files);
    ASSERT_TRUE(kit.ok);
    RegisterViewerControls(kit.app);
    velmora::win32::SetProgramFolderForTesting(VELMORA_ENGINE_DIR);
    ASSERT_TRUE(SWkeWebkit::InitEngine()) << "the engine library is built into " << VELMORA_ENGINE_DIR;
    // Makes the local server's origin one whose pages may call the bound functions. The restricted
    // step further down takes this away again.
    velmora::webview::SetServiceOrigins({server.url("/")});
    Calls calls;
    // The &calls given here comes back as the param of OnLoginNotify. The other binding has no
    // such parameter, hence the two different signatures.
    wkeJsBindFunction("jsLoginDlgNotify", &OnLoginNotify, &calls, 2);
    jsBindFunction("jsGetSystemInfo", &OnGetSystemInfo, 0);
    {
        // The inner block ends the window's life before the engine is shut down.
        Container main(L"LAYOUT:main");
        // The pop-up has no frame and its corner is at 40,40, so a point on the page is 40 more in
        // each direction on the screen. The size is passed as 0,0 and the layout's 520 by 300
        // applies.
        ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 40, 40, 0, 0)) << ToUtf8(kit.app.LastError());
        auto* web = main.FindChildByName2<SWkeWebkit>(L"web");
        ASSERT_NE(web, nullptr);
        // The page is made on the window's next pass through its loop, after its first paint.
        ASSERT_TRUE(RunUntil([&] { return web->GetWebView() != nullptr; })) << "no page was made";

        ASSERT_TRUE(RunUntil([&] { return !main.results.empty(); })) << "no load result";
        EXPECT_EQ(main.results.front(), 0);
        // A height above 100 shows that the heading and the box were laid out, which a load result
        // of 0 alone does not.
        EXPECT_GT(web->GetContentSize().cy, 100);

        // The page's call gets the function's value in the same statement.
        wkeRunJSW(web->GetWebView(),
                  L"var state = document.getElementById('state');"
                  L"state.textContent = '系统信息：' + jsGetSystemInfo();"
                  L"jsLoginDlgNotify(12, state.textContent);");
        ASSERT_TRUE(RunUntil([&] { return calls.count > 0; })) << "the bound function was not called";
        // The second argument can match only if jsGetSystemInfo returned its text before the next
        // statement ran. It also takes the middle dot and the Chinese characters from UTF-8 into
        // the page and back out as wide text.
        EXPECT_EQ(calls.args, (std::vector<std::wstring>{L"12", L"系统信息：Debian 12 · 看图 2.0"}));

        // An origin allowed only some functions (as the advert strip's page is its click) gets
        // nothing from the others.
        velmora::webview::SetServiceOrigins({});
        // The origin has just lost its general permission, so the one name listed here is all it
        // may call.
        velmora::webview::AllowFunctionsFor(server.url("/"), {"jsLoginDlgNotify"});
        calls.count = 0;
        // The try block keeps the script going to the second call however the refusal shows
        // itself, as an exception or as an empty value. The allowed function then carries the
        // outcome out of the page.
        wkeRunJSW(web->GetWebView(),
                  L"var info; try { info = String(jsGetSystemInfo()); } catch (e) { info = 'refused'; }"
                  L"jsLoginDlgNotify(13, info);");
        ASSERT_TRUE(RunUntil([&] { return calls.count > 0; })) << "the allowed function was not called";
        // Stops the test here if an argument is missing, before the two are read by index.
        ASSERT_EQ(calls.args.size(), 2u);
        EXPECT_EQ(calls.args[0], L"13");
        EXPECT_EQ(calls.args[1].find(L"Debian"), std::wstring::npos) << ToUtf8(calls.args[1]);
        velmora::webview::SetServiceOrigins({server.url("/")});

        // A click in the input box, then Chinese composed by the desktop's input method (its
        // code-point entry: Ctrl+Shift+U, the hexadecimal digits, space).
        desktop.MovePointer(40 + 120, 40 + 254);
        desktop.Click(1);
        // Keys go to whatever has the focus, so typing waits until the window has it and the page
        // reports a caret with a height.
        ASSERT_TRUE(RunUntil([&] { return GetFocus() == main.GetHwnd() && wkeGetCaret(web->GetWebView()).h > 0; }))
            << "the input box has no caret";
        // Control and Shift are held only around the U and released before the digits, which have
        // to arrive as plain keys.
        desktop.Key(XK_Control_L, true);
        desktop.Key(XK_Shift_L, true);
        desktop.Type("U");
        desktop.Key(XK_Shift_L, false);
        desktop.Key(XK_Control_L, false);
        // 4e2d is the code point of 中, the character looked for in the page below. The space at
        // the end commits it.
        desktop.Type("4e2d ");
        const HIMC context = ImmGetContext(main.GetHwnd());
        COMPOSITIONFORM composition{};
        // The structure starts zeroed, so its style turns into CFS_POINT only once a position has
        // been set for the composition.
        ASSERT_TRUE(RunUntil([&] {
            return ImmGetCompositionWindow(context, &composition) && composition.dwStyle == CFS_POINT;
        })) << "the composition never started";
        ImmReleaseContext(main.GetHwnd(), context);
        // Under the caret inside the input box.
        EXPECT_GE(composition.ptCurrentPos.x, 24);
        // The box ends at 24 + 300 = 324, and the limit leaves a few pixels for its border and
        // padding.
        EXPECT_LE(composition.ptCurrentPos.x, 330);
        EXPECT_GE(composition.ptCurrentPos.y, 250);
        EXPECT_LE(composition.ptCurrentPos.y, 276);

        calls.count = 0;
        // The composed text may reach the page a little later, so each try runs the script again,
        // for up to a second. Repeating it does no harm because it just reads the value. The
        // argument is looked at after the count, since args may be empty until a call has come.
        ASSERT_TRUE(RunUntil([&] {
            wkeRunJSW(web->GetWebView(), L"jsLoginDlgNotify(0, document.getElementById('name').value);");
            return RunUntil([&] { return calls.count > 0; }, std::chrono::seconds(1)) && calls.args.at(1) == L"中";
        })) << "the composed text did not reach the page";

        // A press on the caption band moves the window with the pointer until the release.
        RECT before;
        GetWindowRect(main.GetHwnd(), &before);
        desktop.MovePointer(before.left + 260, before.top + 20);
        // A second of pumping lets the window deal with the pointer's arrival before the button
        // goes down.
        RunUntil([] { return false; }, std::chrono::seconds(1));
        desktop.Button(1, true);
        // Two moves make this a drag in steps. Together they go from 260,20 to 300,50, so the
        // window has to end exactly 40 to the right and 30 down.
        desktop.MovePointer(before.left + 280, before.top + 30);
        desktop.MovePointer(before.left + 300, before.top + 50);
        EXPECT_TRUE(RunUntil([&] {
            RECT now;
            GetWindowRect(main.GetHwnd(), &now);
            return now.left == before.left + 40 && now.top == before.top + 30;
        })) << "the window did not follow the caption drag";
        desktop.Button(1, false);
        // GetKeyState is negative while the button is down and follows the messages this thread
        // has taken from its queue. Waiting for it shows that the release has been handled before
        // the next step.
        EXPECT_TRUE(RunUntil([] { return GetKeyState(VK_LBUTTON) >= 0; }));

        // What the page shows is painted before the picture is taken.
        RunUntil([] { return false; }, std::chrono::seconds(1));
        main.UpdateLayout();
        // The same size as the layout, so the picture holds the whole window.
        SOffscreen shot(520, 300);
        main.RenderTo(shot.target(), CRect(0, 0, 520, 300));
        // Counts dark samples, taking every second pixel both ways: 260 by 150, or 39000 in all.
        // The body text is #1a1a1a, below 0x80 in each channel, while the white page and the pale
        // box stay above it. A blank view would give about none.
        int ink = 0;
        for (int y = 0; y < 300; y += 2) {
            for (int x = 0; x < 520; x += 2) ink += (shot.Pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
        }
        EXPECT_GT(ink, 200) << "the page's text is not in the picture";
        // The picture is saved only when the variable names a folder; the test does not otherwise
        // depend on it.
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shot.SavePng(std::string(folder) + "/web-view.png"));
        }
        main.DestroyWindow();
    }
    // The engine goes down after the window and its view are gone, and then the program folder set
    // for the test is cleared.
    SWkeWebkit::ShutdownEngine();
    velmora::win32::SetProgramFolderForTesting("");
}

// Absolute positions again, for aiming by number: the field covers y 10 to 40, the link starts at
// 60 and the word at 110. Both views show this page, the second one 400 pixels further right.
constexpr char kStrip[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
  body { margin: 0; font-size: 20px; background: #ffffff; }
  #field { position: absolute; left: 10px; top: 10px; width: 300px; height: 30px; font-size: 18px; }
  #link { position: absolute; left: 10px; top: 60px; }
  #word { position: absolute; left: 10px; top: 110px; margin: 0; }
</style></head><body>
  <input id="field"><a id="link" href="#more">了解更多</a><p id="word">selectme</p>
</body></html>)";

// Checks what two views share and what the engine makes of real input. Pointer positions are
// written as 40 for the window's corner, plus 400 for the right-hand view, plus the place on the
// page.
TEST(WebViewOnTheDesktop, TwoLiveViewsShareCookiesAndTheRealEngineTakesModifiersDoubleClicksAndShowsCursors) {
    if (!velmora::win32::HasDisplay()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    velmora::testing::XDesktop desktop;
    ASSERT_TRUE(desktop.connected());
    velmora::testing::LocalHttpServer server;
    server.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kStrip, "text/html; charset=utf-8");
    });
    server.start();
    testing::ResourceFiles files;
    // Two views side by side, each 400 wide, on the same address, so that a cookie set by one page
    // applies to the other as well.
    files.Add("LAYOUT", "main",
              R"(<SOUI title="Velmora" size="800,200"><root colorBkgnd="#ffffff">
                   <wkeWebkit name="signin" pos="0,0,400,-0" url=")" + server.url("/page") + R"("/>
                   <wkeWebkit name="advert" pos="400,0,-0,-0" url=")" + server.url("/page") + R"("/>
                 </root></SOUI>)");
    testing::KitApp kit(files);
    ASSERT_TRUE(kit.ok);
    RegisterViewerControls(kit.app);
    velmora::win32::SetProgramFolderForTesting(VELMORA_ENGINE_DIR);
    ASSERT_TRUE(SWkeWebkit::InitEngine());
    velmora::webview::SetServiceOrigins({server.url("/")});
    Calls calls;
    // One binding serves both views and the call does not say which page made it, so the test puts
    // its questions one at a time.
    wkeJsBindFunction("jsLoginDlgNotify", &OnLoginNotify, &calls, 2);
    {
        Container main(L"LAYOUT:main");
        ASSERT_TRUE(main.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 40, 40, 0, 0)) << ToUtf8(kit.app.LastError());
        auto* signin = main.FindChildByName2<SWkeWebkit>(L"signin");
        auto* advert = main.FindChildByName2<SWkeWebkit>(L"advert");
        ASSERT_TRUE(RunUntil([&] { return main.results.size() == 2; })) << "the pages did not load";
        // What a page holds, through the bound function.
        auto ask = [&](SWkeWebkit* view, const std::wstring& expression) {
            // Without the reset an earlier answer would pass for this one.
            calls.count = 0;
            // String() turns any result into text. It travels as the second argument, behind a 0
            // that nothing reads.
            wkeRunJSW(view->GetWebView(), (L"jsLoginDlgNotify(0, String(" + expression + L"));").c_str());
            RunUntil([&] { return calls.count > 0; }, std::chrono::seconds(5));
            // A question left unanswered gives a readable text instead of an exception from at(1),
            // so the failure message shows what happened.
            return calls.count > 0 ? calls.args.at(1) : std::wstring(L"<no answer>");
        };

        // The cookie file holding it and the pages' data are the user's alone.
        const std::filesystem::path cookies = velmora::win32::WideToUtf8(GetCommonAppDataDir()) + "/Velmora/cookie.dat";
        // The mask keeps the nine read, write and execute bits and drops special ones. The file
        // has to be exactly 0600, and the data folder below exactly 0700.
        EXPECT_EQ(std::filesystem::status(cookies).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(std::filesystem::status(cookies.parent_path() / "webdata").permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        // A sign-in cookie set in one view is in the other at once.
        wkeRunJSW(signin->GetWebView(), L"document.cookie = 'login_token=a1b2; path=/';");
        // Searches within the cookie text, as it may hold other cookies too. Each question waits
        // up to 5 seconds by itself, and the cap of 10 is checked between questions.
        EXPECT_TRUE(RunUntil([&] { return ask(advert, L"document.cookie").find(L"login_token=a1b2") != std::wstring::npos; },
                             std::chrono::seconds(10)))
            << ToUtf8(ask(advert, L"document.cookie"));

        // Typed text, then Ctrl+A selects it all and the next letter replaces it.
        desktop.MovePointer(40 + 400 + 100, 40 + 25);
        desktop.Click(1);
        ASSERT_TRUE(RunUntil([&] { return wkeGetCaret(advert->GetWebView()).h > 0; })) << "the field has no caret";
        desktop.Type("abc");
        // Confirms the plain typing first, so that a failure further down points to the shortcut.
        ASSERT_TRUE(RunUntil([&] { return ask(advert, L"document.getElementById('field').value") == L"abc"; }));
        desktop.Key(XK_Control_L, true);
        desktop.Type("a");
        // Control has to be up before the x, or the page would get Ctrl+X and cut the selection
        // instead of replacing it.
        desktop.Key(XK_Control_L, false);
        desktop.Type("x");
        // Had Ctrl+A selected nothing, the field would read abcx; had the modifier been lost,
        // abcax.
        EXPECT_TRUE(RunUntil([&] { return ask(advert, L"document.getElementById('field').value") == L"x"; }))
            << ToUtf8(ask(advert, L"document.getElementById('field').value"));

        // The pointer over the link shows a hand, over the field a text cursor.
        desktop.MovePointer(40 + 400 + 30, 40 + 70);
        // GetCursorName is asked in window coordinates: 430,70 is the same spot as 470,110 on the
        // screen.
        EXPECT_TRUE(RunUntil([&] { return std::wstring(advert->GetCursorName(CPoint(430, 70))) == L"hand"; }));
        desktop.MovePointer(40 + 400 + 100, 40 + 25);
        EXPECT_TRUE(RunUntil([&] { return std::wstring(advert->GetCursorName(CPoint(500, 25))) == L"ibeam"; }));

        // A double-click on a word selects it.
        desktop.MovePointer(40 + 400 + 40, 40 + 122);
        RunUntil([] { return false; }, std::chrono::seconds(1));
        // The two clicks follow each other with no pumping between them, so that they fall within
        // the double-click time. The paragraph is a single word, so the whole of it must be
        // selected.
        desktop.Click(1);
        desktop.Click(1);
        EXPECT_TRUE(RunUntil([&] { return ask(advert, L"window.getSelection().toString()") == L"selectme"; }))
            << ToUtf8(ask(advert, L"window.getSelection().toString()"));
        main.DestroyWindow();
    }
    SWkeWebkit::ShutdownEngine();
    velmora::win32::SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace SOUI
