// Host window services a derived window builds on: the tooltip factory, native child windows
// of SRealWnd, the caption, cursors and window attributes at run time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/real_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/tooltip.h"
#include "platform/win32/cursor.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI {
namespace {

using testing::KitApp;
using testing::ResourceFiles;
using velmora::win32::testing::PumpPending;

// At 300 by 200 the link covers x 0 to 100 and y 30 to 60, plain lies beside it with neither tip
// nor cursor, and the realwnd starts at 10,70 and stops 10 short of the right and bottom sides.
constexpr char kLayout[] = R"(<SOUI size="300,200"><root>
    <caption name="caption" pos="0,0,-0,30" tip="Drag to move"/>
    <window name="link" pos="0,30,100,60" cursor="hand" tip="Opens the page"/>
    <window name="plain" pos="100,30,200,60"/>
    <realwnd name="view" wndclass="odaView" pos="10,70,-10,-10"/>
  </root></SOUI>)";

// Logs what the host asks of the tooltip. Returning FALSE from PreTranslateMessage lets the
// message travel on to its window.
class RecordingTip : public IToolTip {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_MOUSEMOVE) ++moves;
        return FALSE;
    }
    void SetTip(const TipId&, const CRect& rect, const std::wstring& text, int) override {
        log.push_back(L"set " + text + L" " + std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top));
    }
    void DropTip() override { log.push_back(L"drop"); }
    void TrackMouse(MSG*) override {}
    std::vector<std::wstring> log;
    int moves = 0;
};

// Hands out its own member, so DestroyToolTip only counts and must not delete. The factory
// therefore has to outlive the host.
class TipFactory : public ITooltipFactory {
public:
    IToolTip* CreateToolTip(HWND) override {
        ++made;
        return &tip;
    }
    void DestroyToolTip(IToolTip*) override { ++destroyed; }
    RecordingTip tip;
    int made = 0;
    int destroyed = 0;
};

// Creates plain child windows inside the element's host. They are given procedure by address, so
// the maker must live longer than they do.
class ViewMaker : public IRealWndHandler {
public:
    HWND OnRealWndCreate(SRealWnd& element) override {
        classes.push_back(element.GetWndClass());
        return velmora::win32::testing::CreateTestWindow(&procedure, WS_CHILD | WS_VISIBLE,
                                                         element.GetContainer()->GetHwnd());
    }
    void OnRealWndDestroy(SRealWnd&) override { ++destroyed; }
    velmora::win32::testing::Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return DefWindowProcW(h, m, w, l);
    };
    std::vector<std::wstring> classes;
    int destroyed = 0;
};

class HostServices : public ::testing::Test {
protected:
    static ResourceFiles Files() {
        ResourceFiles files;
        files.Add("LAYOUT", "main", kLayout);
        // The child fills the host right up to its sides, so the border has to win over an element
        // lying beneath it.
        files.Add("LAYOUT", "sizable", R"(<SOUI size="300,200" resize="1" minsize="200,150"><root>
            <window name="inside" pos="0,0,-0,-0" cursor="hand"/>
          </root></SOUI>)");
        return files;
    }
    // Pumps after each message, so its effects are in place when the call returns.
    void Post(HWND hwnd, UINT message, WPARAM wparam, int x, int y) {
        PostMessageW(hwnd, message, wparam, MAKELPARAM(x, y));
        PumpPending();
    }
    KitApp kit{Files()};
};

TEST_F(HostServices, TheTooltipLearnsTheTipOfTheElementUnderTheMouseAndFiltersTheLoop) {
    TipFactory factory;
    kit.app.SetTooltipFactory(&factory);
    {
        SHostWnd host(L"main");
        ASSERT_TRUE(host.Create(nullptr));
        EXPECT_EQ(factory.made, 1);
        // Over the link, the tip comes with the element's rectangle, whose corner is 0,30. The
        // next move, over plain, finds no tip to show and drops the old one.
        Post(host.GetHwnd(), WM_MOUSEMOVE, 0, 50, 40);
        Post(host.GetHwnd(), WM_MOUSEMOVE, 0, 150, 40);
        EXPECT_EQ(factory.tip.log, (std::vector<std::wstring>{L"set Opens the page 0,30", L"drop"}));
        // Offered as a filter of the running loop.
        PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        // WM_QUIT is delivered after the messages already posted, so Run handles the move and then
        // returns.
        PostQuitMessage(0);
        kit.app.GetMsgLoop().Run();
        // The two moves above went through PumpPending and are not counted; here only the
        // application's loop passed a message through the filter.
        EXPECT_EQ(factory.tip.moves, 1);
        host.DestroyWindow();
        EXPECT_EQ(factory.destroyed, 1);
    }
    // The application outlives this test's local factory, so the pointer is taken back.
    kit.app.SetTooltipFactory(nullptr);
}

TEST_F(HostServices, RealWindowsAreMadeByTheHandlerAndFollowTheirElement) {
    ViewMaker maker;
    kit.app.SetRealWndHandler(&maker);
    {
        SHostWnd host(L"main");
        ASSERT_TRUE(host.Create(nullptr));
        auto* view = host.FindChildByName2<SRealWnd>(L"view");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(maker.classes, std::vector<std::wstring>{L"odaView"});
        RECT rect;
        GetWindowRect(view->GetRealHwnd(), &rect);
        POINT origin{rect.left, rect.top};
        ScreenToClient(host.GetHwnd(), &origin);
        EXPECT_EQ(origin.x, 10);
        EXPECT_EQ(origin.y, 70);
        // The width is 300 less 10 on each side. After the resize, 400 less 20 is 380 wide, and
        // 300 less 70 and 10 is 220 high.
        EXPECT_EQ(rect.right - rect.left, 280);
        SetWindowPos(host.GetHwnd(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        host.UpdateLayout();
        GetWindowRect(view->GetRealHwnd(), &rect);
        EXPECT_EQ(rect.right - rect.left, 380);
        EXPECT_EQ(rect.bottom - rect.top, 220);
        view->SetVisible(false);
        EXPECT_FALSE(IsWindowVisible(view->GetRealHwnd()));
        // Shown again, and hidden with a parent (a tab's page switched away): else it would keep
        // taking the mouse over the page shown instead. The host itself is not shown here, so
        // the window's own visible style tells.
        const auto shown = [&] { return (GetWindowLongW(view->GetRealHwnd(), GWL_STYLE) & WS_VISIBLE) != 0; };
        view->SetVisible(true);
        EXPECT_TRUE(shown());
        view->GetParent()->SetVisible(false);
        EXPECT_FALSE(shown());
        view->GetParent()->SetVisible(true);
        EXPECT_TRUE(shown());
    }
    // The host is gone at the end of the block, and its native window must have been given back
    // exactly once.
    EXPECT_EQ(maker.destroyed, 1);
    kit.app.SetRealWndHandler(nullptr);
}

TEST_F(HostServices, DraggingTheCaptionMovesTheHost) {
    SHostWnd host(L"main");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0));
    Post(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 50, 10);
    // The pointer goes 30 right and 20 down from the press, which takes the host from 100,100 to
    // 130,120.
    Post(host.GetHwnd(), WM_MOUSEMOVE, MK_LBUTTON, 80, 30);  // client coordinates before the move
    // The host has moved along, so the same screen point is client 50,10 again.
    Post(host.GetHwnd(), WM_LBUTTONUP, 0, 50, 10);
    RECT rect;
    GetWindowRect(host.GetHwnd(), &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 300);
}

// Notes the commands the window system is asked for.
class SizingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_SYSCOMMAND) commands.push_back(wparam);
        return SHostWnd::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }
    std::vector<WPARAM> commands;
};

TEST_F(HostServices, ABorderlessResizableHostIsSizedByTheWindowSystemFromEachEdgeAndCorner) {
    SizingHost host(L"sizable");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    // WM_SETCURSOR carries no coordinates, so the real pointer is put in place first.
    auto cursor_over = [&](int x, int y) {
        SetCursorPos(x, y);
        SendMessageW(host.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.GetHwnd()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // Gives the first system command the press led to, or 0 for none.
    auto press = [&](int x, int y) {
        host.commands.clear();
        Post(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Post(host.GetHwnd(), WM_LBUTTONUP, 0, x, y);
        return host.commands.empty() ? WPARAM{0} : host.commands.front();
    };
    // The window stands at the screen's origin, 300 × 200: client and screen points agree.
    const struct {
        // Corners reach further along a side than the border is deep: 12,2 is still the top left
        // corner, while 6,100 is already inside.
        int x, y;
        int hit;
        LPCWSTR cursor;
    } cases[] = {
        {1, 100, HTLEFT, IDC_SIZEWE},          {298, 100, HTRIGHT, IDC_SIZEWE},
        {150, 0, HTTOP, IDC_SIZENS},           {150, 197, HTBOTTOM, IDC_SIZENS},
        {0, 0, HTTOPLEFT, IDC_SIZENWSE},       {12, 2, HTTOPLEFT, IDC_SIZENWSE},
        {299, 199, HTBOTTOMRIGHT, IDC_SIZENWSE}, {296, 190, HTBOTTOMRIGHT, IDC_SIZENWSE},
        {290, 1, HTTOPRIGHT, IDC_SIZENESW},    {2, 188, HTBOTTOMLEFT, IDC_SIZENESW},
        {150, 100, HTCLIENT, IDC_HAND},        {6, 100, HTCLIENT, IDC_HAND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(host.HitTestBorder(CPoint(c.x, c.y)), c.hit);
        EXPECT_EQ(SendMessageW(host.GetHwnd(), WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit);
        EXPECT_EQ(cursor_over(c.x, c.y), LoadCursorW(nullptr, c.cursor));
        // Hit codes and sizing directions are numbered in the same order, so a shift converts
        // them: HTBOTTOMRIGHT 17 less HTLEFT 10 plus WMSZ_LEFT 1 is 8, which is WMSZ_BOTTOMRIGHT.
        EXPECT_EQ(press(c.x, c.y), c.hit == HTCLIENT ? 0 : SC_SIZE | static_cast<WPARAM>(c.hit - HTLEFT + WMSZ_LEFT));
    }
    // A maximised window has no border to drag.
    ShowWindow(host.GetHwnd(), SW_MAXIMIZE);
    PumpPending();
    // The same point sized the window from the left a moment ago; now it yields no command and
    // shows the child's hand cursor.
    EXPECT_EQ(press(1, 100), WPARAM{0});
    EXPECT_EQ(cursor_over(1, 100), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(HostServices, AHostThatCannotBeResizedHasNoBorder) {
    // This layout does not ask for resizing, so the corner, the right side and the bottom side all
    // count as client area.
    SizingHost host(L"main");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    for (const POINT p : {POINT{0, 0}, POINT{299, 100}, POINT{150, 199}}) EXPECT_EQ(host.HitTestBorder(CPoint(p.x, p.y)), HTCLIENT);
}

TEST_F(HostServices, TheCursorIsTheOneOfTheElementUnderThePointer) {
    SHostWnd host(L"main");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    auto cursor_over = [&](int x, int y) {
        SetCursorPos(x, y);
        SendMessageW(host.GetHwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(host.GetHwnd()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // The link names the hand; plain names no cursor and gets the arrow.
    EXPECT_EQ(cursor_over(50, 40), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(cursor_over(150, 40), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(HostServices, WindowAttributesChangeAtRunTime) {
    // The styles, alpha, title and size are read back through Windows rather than from the host,
    // which shows that the live window was changed.
    SHostWnd host(L"main");
    ASSERT_TRUE(host.Create(nullptr));
    EXPECT_FALSE(GetWindowLongPtrW(host.GetHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(host.SetHostAttribute(L"translucent", L"1"), S_OK);
    EXPECT_TRUE(GetWindowLongPtrW(host.GetHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(host.SetHostAttribute(L"alpha", L"128"), S_OK);
    BYTE alpha = 0;
    GetLayeredWindowAttributes(host.GetHwnd(), nullptr, &alpha, nullptr);
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(host.SetHostAttribute(L"Title", L"图纸"), S_OK);
    wchar_t title[16];
    GetWindowTextW(host.GetHwnd(), title, 16);
    EXPECT_EQ(std::wstring(title), L"图纸");
    EXPECT_EQ(host.SetHostAttribute(L"size", L"320,240"), S_OK);
    RECT rect;
    GetWindowRect(host.GetHwnd(), &rect);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(host.SetHostAttribute(L"minsize", L"200,100"), S_OK);
    // The minimum is given for scale 100 and grows with the scale asked for: 200 by 100 at 150 is
    // 300 by 150.
    EXPECT_EQ(host.GetMinSize(150), CSize(300, 150));
    // Alpha has to fit a byte. A value out of range is reported as an error, an unknown name
    // merely as S_FALSE.
    EXPECT_EQ(host.SetHostAttribute(L"alpha", L"999"), E_INVALIDARG);
    EXPECT_EQ(host.SetHostAttribute(L"something", L"1"), S_FALSE);
}

}  // namespace
}  // namespace SOUI
