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

constexpr char kLayout[] = R"(<SOUI size="300,200"><root>
    <caption name="caption" pos="0,0,-0,30" tip="Drag to move"/>
    <window name="link" pos="0,30,100,60" cursor="hand" tip="Opens the page"/>
    <window name="plain" pos="100,30,200,60"/>
    <realwnd name="view" wndclass="odaView" pos="10,70,-10,-10"/>
  </root></SOUI>)";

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
        return files;
    }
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
        Post(host.GetHwnd(), WM_MOUSEMOVE, 0, 50, 40);
        Post(host.GetHwnd(), WM_MOUSEMOVE, 0, 150, 40);
        EXPECT_EQ(factory.tip.log, (std::vector<std::wstring>{L"set Opens the page 0,30", L"drop"}));
        // Offered as a filter of the running loop.
        PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        PostQuitMessage(0);
        kit.app.GetMsgLoop().Run();
        EXPECT_EQ(factory.tip.moves, 1);
        host.DestroyWindow();
        EXPECT_EQ(factory.destroyed, 1);
    }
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
        EXPECT_EQ(rect.right - rect.left, 280);
        SetWindowPos(host.GetHwnd(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        host.UpdateLayout();
        GetWindowRect(view->GetRealHwnd(), &rect);
        EXPECT_EQ(rect.right - rect.left, 380);
        EXPECT_EQ(rect.bottom - rect.top, 220);
        view->SetVisible(false);
        EXPECT_FALSE(IsWindowVisible(view->GetRealHwnd()));
    }
    EXPECT_EQ(maker.destroyed, 1);
    kit.app.SetRealWndHandler(nullptr);
}

TEST_F(HostServices, DraggingTheCaptionMovesTheHost) {
    SHostWnd host(L"main");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0));
    Post(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 50, 10);
    Post(host.GetHwnd(), WM_MOUSEMOVE, MK_LBUTTON, 80, 30);  // client coordinates before the move
    Post(host.GetHwnd(), WM_LBUTTONUP, 0, 50, 10);
    RECT rect;
    GetWindowRect(host.GetHwnd(), &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right - rect.left, 300);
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
    EXPECT_EQ(cursor_over(50, 40), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(cursor_over(150, 40), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(HostServices, WindowAttributesChangeAtRunTime) {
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
    EXPECT_EQ(host.GetMinSize(150), CSize(300, 150));
    EXPECT_EQ(host.SetHostAttribute(L"alpha", L"999"), E_INVALIDARG);
    EXPECT_EQ(host.SetHostAttribute(L"something", L"1"), S_FALSE);
}

}  // namespace
}  // namespace SOUI
