#include "ui/controls/wke_webkit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/soui/testing/kit_fixture.h"
#include "platform/webview/scripted_engine.h"
#include "platform/win32/input_method.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/monitor.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/test_window.h"
#include "testing/temp_environment.h"
#include "ui/controls/register_controls.h"

namespace SOUI {
namespace {

using velmora::webview::ScriptedWebEngine;
using velmora::webview::ScriptedWebPage;
using velmora::win32::testing::PumpPending;

// The container: what the control posts and sends to it.
class WebHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_WKE_NOTIFY_CONTAINER) {
            results.push_back(static_cast<int>(wparam));
            return TRUE;
        }
        if (message == WM_SYSCOMMAND) syscommands.push_back(wparam);
        return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    std::vector<int> results;
    std::vector<WPARAM> syscommands;
};

class WebUi {
public:
    WebUi(const std::string& attributes, std::shared_ptr<ScriptedWebEngine> engine,
          const std::string& pos = "0,0,200,100")
        : kit(testing::ResourceFiles::WithLayout("main", "<SOUI size=\"300,200\"><root><wkeWebkit name=\"web\" pos=\"" +
                                                             pos + "\" " + attributes + "/></root></SOUI>")) {
        velmora::webview::UseEngine(std::move(engine));
        RegisterViewerControls(kit.app);
        EXPECT_TRUE(host.Create(nullptr));
        host.ShowWindow(SW_SHOW);
        PumpPending();
        host.UpdateLayout();
        NextPass();  // pages are made on the window's next pass through its loop
        if (SWkeWebkit* view = host.FindChildByName2<SWkeWebkit>(L"web")) {
            view->GetEventSet().Subscribe(EVT_WKE_NOTIFY, [this](EventArgs& args) {
                codes.push_back(static_cast<EventWkeNotify&>(args).code);
                return true;
            });
        }
    }
    ~WebUi() { SWkeWebkit::ShutdownEngine(); }

    SWkeWebkit& Web() { return *host.FindChildByName2<SWkeWebkit>(L"web"); }
    void NextPass() {
        clock.Advance(USER_TIMER_MINIMUM);
        PumpPending();
    }
    void Frames(std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) {
            clock.Advance(SHostWnd::kTimelineIntervalMs);
            PumpPending();
        }
    }
    void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        PostMessageW(host.GetHwnd(), message, keys, MAKELPARAM(x, y));
        PumpPending();
    }

    velmora::win32::ScopedVirtualClock clock;
    testing::KitApp kit;
    WebHost host{L"LAYOUT:main"};
    std::vector<int> codes;
};

class WkeWebkit : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedWebEngine> engine = std::make_shared<ScriptedWebEngine>();
    ScriptedWebPage& Page() { return *engine->LastPage(); }
};

TEST_F(WkeWebkit, ALoadWithoutAnswerTimesOutOnFrame3100AndTheNextReportIsSwallowed) {
    WebUi ui(R"(url="https://account.test/login")", engine);
    ASSERT_NE(ui.Web().GetWebView(), nullptr);
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{"https://account.test/login"});

    ui.Frames(SWkeWebkit::kLoadFrames - 1);
    EXPECT_TRUE(ui.host.results.empty());
    ui.Frames(1);
    EXPECT_EQ(ui.host.results, std::vector<int>{-9998});
    EXPECT_EQ(ui.codes.back(), 7);
    EXPECT_EQ(Page().Stops(), 1);

    Page().FinishLoad(true);  // the late answer of the stopped load
    PumpPending();
    EXPECT_EQ(ui.host.results, std::vector<int>{-9998});
    Page().FinishLoad(true);  // a second report is heard again
    PumpPending();
    EXPECT_EQ(ui.host.results, (std::vector<int>{-9998, 0}));
    EXPECT_EQ(ui.codes.back(), 1);
}

TEST_F(WkeWebkit, SwitchingTheWatchOffPausesTheCountAndLocalOrEmptyAddressesAreNotTimed) {
    WebUi ui(R"(url="https://account.test/")", engine);
    ui.Frames(3000);
    ui.Web().SetLoadTimeoutEnabled(false);
    ui.Frames(500);
    EXPECT_TRUE(ui.host.results.empty());
    ui.Web().SetLoadTimeoutEnabled(true);
    ui.Frames(100);
    EXPECT_EQ(ui.host.results, std::vector<int>{-9998});

    for (const wchar_t* address : {L"FILE:///tmp/page.html", L""}) {
        ui.host.results.clear();
        ui.Web().SetAttribute(L"url", address);
        ui.Frames(SWkeWebkit::kLoadFrames + 10);
        EXPECT_TRUE(ui.host.results.empty());
    }
}

// The host's timeline wakes the window every 10 ms: a page that is not loading keeps it still.
TEST_F(WkeWebkit, TheControlFollowsTheTimelineOnlyWhileALoadIsWatched) {
    WebUi ui(R"(url="https://account.test/")", engine);
    SWkeWebkit* web = &ui.Web();
    EXPECT_TRUE(ui.host.HasTimelineHandler(web));
    Page().FinishLoad(true);
    PumpPending();
    EXPECT_FALSE(ui.host.HasTimelineHandler(web));

    web->SetAttribute(L"url", L"https://account.test/next");
    EXPECT_TRUE(ui.host.HasTimelineHandler(web));
    web->SetLoadTimeoutEnabled(false);
    EXPECT_FALSE(ui.host.HasTimelineHandler(web));
    web->SetLoadTimeoutEnabled(true);
    EXPECT_TRUE(ui.host.HasTimelineHandler(web));
    ui.Frames(SWkeWebkit::kLoadFrames);  // timed out
    EXPECT_EQ(ui.host.results, (std::vector<int>{0, -9998}));
    EXPECT_FALSE(ui.host.HasTimelineHandler(web));

    for (const wchar_t* address : {L"FILE:///tmp/page.html", L""}) {
        web->SetAttribute(L"url", address);
        EXPECT_FALSE(ui.host.HasTimelineHandler(web)) << address;
    }
    web->SetLoadTimeoutEnabled(false);
    web->SetLoadTimeoutEnabled(true);  // nothing watched: nothing to follow
    EXPECT_FALSE(ui.host.HasTimelineHandler(web));
}

// Making a page opens the engine, which takes long: a control without an address makes none, and
// an address given later is loaded on the window's next pass, once its pending paint is done.
TEST_F(WkeWebkit, APageIsMadeOnlyForAnAddressAndOnTheWindowsNextPass) {
    WebUi ui("", engine);
    EXPECT_EQ(ui.Web().GetWebView(), nullptr);
    EXPECT_EQ(engine->LastPage(), nullptr);

    ui.Web().SetAttribute(L"url", L"https://account.test/strip");
    EXPECT_EQ(ui.Web().GetWebView(), nullptr);
    InvalidateRect(ui.host.GetHwnd(), nullptr, FALSE);
    ui.NextPass();
    ASSERT_NE(ui.Web().GetWebView(), nullptr);
    EXPECT_EQ(Page().Loads(), std::vector<std::string>{"https://account.test/strip"});
    RECT pending{};
    EXPECT_FALSE(GetUpdateRect(ui.host.GetHwnd(), &pending, FALSE));  // painted on the same pass
}

TEST_F(WkeWebkit, AFinishWithoutSuccessOrAFailureTellsTheContainerMinus9999AndCode2) {
    WebUi ui(R"(url="https://account.test/")", engine);
    Page().FinishLoad(false);
    PumpPending();
    EXPECT_EQ(ui.host.results, std::vector<int>{-9999});
    EXPECT_EQ(ui.codes.back(), 2);

    ui.Web().SetAttribute(L"url", L"https://account.test/other");
    Page().FailLoad();
    PumpPending();
    EXPECT_EQ(ui.host.results, (std::vector<int>{-9999, -9999}));
    EXPECT_EQ(ui.codes.back(), 2);
    ui.Frames(SWkeWebkit::kLoadFrames);  // the watch ended with the answer
    EXPECT_EQ(ui.host.results.size(), 2u);
}

TEST_F(WkeWebkit, APressOnTheCaptionBandDragsTheHostAndItsReleaseNeverReachesThePage) {
    WebUi ui(R"(url="https://account.test/" caption_height="30")", engine);
    ui.Mouse(WM_LBUTTONDOWN, 50, 30, MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, 50, 30);
    EXPECT_EQ(ui.host.syscommands, std::vector<WPARAM>{0xF012});
    ASSERT_EQ(Page().Inputs().size(), 1u);
    EXPECT_EQ(Page().Inputs()[0].message, static_cast<unsigned>(WM_LBUTTONDOWN));

    ui.Mouse(WM_LBUTTONDOWN, 50, 31, MK_LBUTTON | MK_SHIFT | 0x20);
    ui.Mouse(WM_LBUTTONUP, 50, 31);
    EXPECT_EQ(ui.host.syscommands.size(), 1u);
    ASSERT_EQ(Page().Inputs().size(), 3u);
    EXPECT_EQ(Page().Inputs()[1].y, 31);
    EXPECT_EQ(Page().Inputs()[1].flags, static_cast<unsigned>(MK_LBUTTON | MK_SHIFT));  // other bits dropped
    EXPECT_EQ(Page().Inputs()[2].message, static_cast<unsigned>(WM_LBUTTONUP));
}

TEST_F(WkeWebkit, TheCursorFollowsThePagesCursorType) {
    WebUi ui(R"(url="https://account.test/")", engine);
    struct Case {
        int type;
        const wchar_t* cursor;
    };
    for (const Case& c : {Case{0, L"arrow"}, Case{1, L"cross"}, Case{2, L"hand"}, Case{3, L"ibeam"}, Case{4, L"wait"},
                          Case{5, L"help"}, Case{6, L"sizewe"}, Case{19, L"sizewe"}, Case{7, L"sizens"},
                          Case{18, L"sizens"}, Case{8, L"sizenesw"}, Case{16, L"sizenesw"}, Case{9, L"sizenwse"},
                          Case{17, L"sizenwse"}, Case{29, L"sizeall"}, Case{30, L"arrow"}}) {
        Page().SetCursorType(c.type);
        EXPECT_STREQ(ui.Web().GetCursorName(CPoint(5, 5)), c.cursor) << c.type;
    }
}

TEST_F(WkeWebkit, TheControlLeavesTheTimelineAndTheRegistryWhenItGoes) {
    WebUi ui(R"(url="https://account.test/")", engine);
    SWkeWebkit* web = &ui.Web();
    const wkeWebView view = web->GetWebView();
    EXPECT_TRUE(ui.host.HasTimelineHandler(web));
    EXPECT_EQ(SWkeWebkit::FromWebView(view), web);

    ui.host.DestroyChild(web);
    EXPECT_FALSE(ui.host.HasTimelineHandler(web));
    EXPECT_EQ(SWkeWebkit::FromWebView(view), nullptr);
    ui.Frames(5);  // the timeline runs on without it
}

TEST_F(WkeWebkit, ACompositionStartsUnderThePagesCaretAndComposedTextReachesThePage) {
    WebUi ui(R"(url="https://account.test/")", engine, "20,10,220,110");
    Page().SetCaret(30, 24, 1, 18);
    ui.Mouse(WM_LBUTTONDOWN, 100, 80, MK_LBUTTON);  // below the caption band: the page takes the focus
    ui.Mouse(WM_LBUTTONUP, 100, 80);
    SendMessageW(ui.host.GetHwnd(), WM_IME_STARTCOMPOSITION, 0, 0);

    const HIMC context = ImmGetContext(ui.host.GetHwnd());
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    EXPECT_EQ(composition.dwStyle, CFS_POINT);
    EXPECT_EQ(composition.ptCurrentPos.x, 50);
    EXPECT_EQ(composition.ptCurrentPos.y, 52);
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
    EXPECT_EQ(candidate.dwStyle, CFS_EXCLUDE);
    EXPECT_EQ(CRect(candidate.rcArea), CRect(50, 34, 51, 52));
    ImmReleaseContext(ui.host.GetHwnd(), context);

    PostMessageW(ui.host.GetHwnd(), WM_CHAR, L'中', 1);
    PumpPending();
    ASSERT_FALSE(Page().Inputs().empty());
    EXPECT_EQ(Page().Inputs().back().message, static_cast<unsigned>(WM_CHAR));
    EXPECT_EQ(Page().Inputs().back().x, static_cast<int>(L'中'));
}

TEST_F(WkeWebkit, TheSystemDpiSizesAndZoomsThePageAgainstTheControl) {
    velmora::win32::SetMonitors(
        {velmora::win32::MonitorLayout{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 144, true}});
    velmora::webview::UseEngine(engine);
    ASSERT_TRUE(SWkeWebkit::InitEngine());
    {
        WebUi ui(R"(url="https://account.test/")", engine);
        EXPECT_EQ(Page().Settings().zoom, 1.5);
        EXPECT_EQ(Page().Width(), 300);
        EXPECT_EQ(Page().Height(), 150);
        Page().SetContentSize(600, 450);
        EXPECT_EQ(ui.Web().GetContentSize(), CSize(400, 300));
        ui.Mouse(WM_MOUSEMOVE, 100, 60);
        ASSERT_FALSE(Page().Inputs().empty());
        EXPECT_EQ(Page().Inputs().back().x, 150);
        EXPECT_EQ(Page().Inputs().back().y, 90);

        // A new scale of the window zooms the page to it: the page is laid out at the window's
        // pixels instead of being stretched.
        ui.host.SetHostScale(200);
        ui.host.UpdateLayout();
        EXPECT_EQ(Page().Settings().zoom, 2.0);
        EXPECT_EQ(CSize(Page().Width(), Page().Height()), ui.Web().GetClientRect().Size());
        ui.Mouse(WM_MOUSEMOVE, 100, 60);
        EXPECT_EQ(Page().Inputs().back().x, 100);
    }
    velmora::win32::SetMonitors({});
}

// The engine's library opens with the first page, not at start-up; one that cannot open leaves
// the control without a page, as a missing one does.
TEST(WkeWebkitWithoutEngine, TheEngineOpensWithTheFirstPageAndABrokenLibraryLeavesNoPage) {
    velmora::testing::TempEnvironment folder;
    std::ofstream(folder.root() / "libnode.so") << "not a library";
    velmora::win32::SetProgramFolderForTesting(folder.root().string());
    EXPECT_TRUE(SWkeWebkit::InitEngine());
    EXPECT_FALSE(wkeIsInitialize());
    WebUi ui(R"(url="https://account.test/")", nullptr);
    EXPECT_EQ(ui.Web().GetWebView(), nullptr);
    EXPECT_FALSE(wkeIsInitialize());
    velmora::win32::SetProgramFolderForTesting("");
}

TEST(WkeWebkitWithoutEngine, AMissingEngineLibraryLeavesTheControlWithoutAView) {
    velmora::win32::SetProgramFolderForTesting("/nonexistent-velmora-folder");
    EXPECT_FALSE(SWkeWebkit::InitEngine());
    WebUi ui(R"(url="https://account.test/")", nullptr);
    EXPECT_EQ(ui.Web().GetWebView(), nullptr);
    EXPECT_EQ(ui.Web().GetContentSize(), CSize(0, 0));
    ui.Frames(SWkeWebkit::kLoadFrames);
    ui.Mouse(WM_LBUTTONDOWN, 50, 60, MK_LBUTTON);
    EXPECT_TRUE(ui.host.results.empty());
    velmora::win32::SetProgramFolderForTesting("");
}

}  // namespace
}  // namespace SOUI
