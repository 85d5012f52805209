// The multi-line edit on the desktop at 100 % and 200 %: Chinese typed through the desktop's
// input method (GTK's own code-point entry: Ctrl+Shift+U, the hexadecimal digits, space), the
// text being composed underlined at the caret with the input method's windows placed there, Enter
// for new lines, and a text long enough to wrap and scroll. With VELMORA_SCREENSHOT_DIR set, the
// pictures are saved as soui-multiline-edit-<state>-<scale>.png.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/soui/host_wnd.h"
#include "platform/soui/rich_edit.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/soui/text_caret.h"
#include "platform/win32/display/display_fixture.h"
#include "platform/win32/input_method.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace SOUI {
namespace {

using velmora::testing::CaptureWindow;
using velmora::testing::Pixels;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::NativeWindowId;
using velmora::win32::testing::PumpUntil;

constexpr char kNote[] = R"(<SOUI title="标注" size="380,240"><root colorBkgnd="#ffffff" layout="vbox" padding="16,12,16,16" interval="10">
    <window width="-2" text="标注文字" font="size:14" colorText="#333333"/>
    <richedit name="memo" width="-2" height="0" weight="1" inset="10,10,10,10" font="size:14" colorText="#333333"
              multiLines="1" wantReturn="1" vscrollBar="1" sbWid="8"/>
  </root></SOUI>)";

class MultiLineEditOnTheDesktop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The desktop's input method is GTK's own, whatever the machine has installed.
        setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    }

    int Px(int dp) const { return dp * GetParam() / 100; }
    // Code-point entry of the desktop's input method, left composing (the digits shown) or committed.
    void Compose(const std::string& hex, bool commit) {
        desktop.Key(XK_Control_L, true);
        desktop.Key(XK_Shift_L, true);
        desktop.Type("U");
        desktop.Key(XK_Shift_L, false);
        desktop.Key(XK_Control_L, false);
        desktop.Type(commit ? hex + " " : hex);
    }
    // The window's picture once the desktop shows what the kit draws.
    Pixels Shown(SHostWnd& host) {
        RECT client;
        ::GetClientRect(host.GetHwnd(), &client);
        Pixels shown;
        EXPECT_TRUE(PumpUntil([&] {
            SOffscreen expected(client.right, client.bottom);
            host.RenderTo(expected.target(), CRect(0, 0, client.right, client.bottom));
            shown = CaptureWindow(NativeWindowId(host.GetHwnd()));
            if (shown.width != client.right || shown.height != client.bottom) return false;
            for (int y = 0; y < shown.height; ++y) {
                for (int x = 0; x < shown.width; ++x) {
                    if ((shown.At(x, y) & 0xFFFFFF) != (expected.Pixel(x, y) & 0xFFFFFF)) return false;
                }
            }
            return true;
        })) << "the window does not show the kit's drawing";
        return shown;
    }
    void Save(const Pixels& shown, const std::string& state) {
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shown.SavePng(std::string(folder) + "/soui-multiline-edit-" + state + "-" +
                                      std::to_string(GetParam()) + ".png"));
        }
    }

    XDesktop desktop;
};

TEST_P(MultiLineEditOnTheDesktop, ChineseComposedByTheInputMethodShowsAtTheCaret) {
    testing::KitApp kit(testing::ResourceFiles::WithLayout("note", kNote));
    ASSERT_TRUE(kit.ok);
    SHostWnd host(L"LAYOUT:note");
    ASSERT_TRUE(host.Create(nullptr, WS_POPUP | WS_VISIBLE, 0, 40, 40, 0, 0)) << ToUtf8(kit.app.LastError());
    host.SetHostScale(GetParam());
    ::SetWindowPos(host.GetHwnd(), nullptr, 40, 40, Px(380), Px(240), SWP_NOZORDER | SWP_NOACTIVATE);
    auto* memo = host.FindChildByName2<SRichEdit>(L"memo");
    ASSERT_NE(memo, nullptr);
    memo->SetWindowText(L"一层平面图 A-01");
    Shown(host);

    const CRect area = memo->GetWindowRect();
    desktop.MovePointer(40 + area.right - Px(30), 40 + area.top + Px(20));
    desktop.Click(1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == host.GetHwnd() && memo->IsFocused(); }));
    desktop.Key(XK_End, true);
    desktop.Key(XK_End, false);
    desktop.Key(XK_Return, true);
    desktop.Key(XK_Return, false);
    for (const char* hex : {"4e3b", "5367", "5ba4"}) Compose(hex, true);  // 主卧室
    desktop.Type(" 3.6m");
    ASSERT_TRUE(PumpUntil([&] { return memo->GetWindowText() == L"一层平面图 A-01\n主卧室 3.6m"; }))
        << ToUtf8(memo->GetWindowText());

    // Composing: the digits show at the caret, underlined, and are not yet the edit's text.
    desktop.Key(XK_Return, true);
    desktop.Key(XK_Return, false);
    Compose("5357", false);
    ASSERT_TRUE(PumpUntil([&] { return memo->GetCompositionText().size() >= 4; }));
    EXPECT_EQ(memo->GetWindowText(), L"一层平面图 A-01\n主卧室 3.6m\n");
    const Pixels composing = Shown(host);
    Save(composing, "composing");
    // The input method's windows go below the caret at the composition's end.
    const HIMC context = ImmGetContext(host.GetHwnd());
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
    ImmReleaseContext(host.GetHwnd(), context);
    const std::wstring shown = memo->GetWindowText() + memo->GetCompositionText();
    const CRect text = memo->GetContentRect();
    const TextFlow flow{shown, memo->GetFont(), GetParam(), text.Width()};
    const CRect caret = CaretRect(flow, shown.size());
    EXPECT_NEAR(candidate.rcArea.left, text.left + caret.left, 1);
    EXPECT_NEAR(candidate.rcArea.bottom, text.top + caret.bottom, 1);
    // Underlined in the text colour from the composition's start to its end.
    const CRect start = CaretRect(flow, shown.size() - memo->GetCompositionText().size());
    int inked = 0;
    for (int x = text.left + start.left; x < text.left + caret.left; ++x)
        inked += (composing.At(x, text.top + caret.bottom - 1) & 0xFF) < 0x80;
    EXPECT_GE(inked, (caret.left - start.left) * 8 / 10);

    // Backspace edits the composition, not the text before it; the digits typed again.
    desktop.Key(XK_BackSpace, true);
    desktop.Key(XK_BackSpace, false);
    ASSERT_TRUE(PumpUntil([&] { return memo->GetCompositionText().size() == 4; }));
    desktop.Type("7");
    ASSERT_TRUE(PumpUntil([&] { return memo->GetCompositionText().size() == 5; }));
    EXPECT_EQ(memo->GetWindowText(), L"一层平面图 A-01\n主卧室 3.6m\n");

    // Committed; more lines than the edit shows: it scrolls to the caret and shows its bar.
    desktop.Type(" ");
    desktop.Type("12m2");
    for (int i = 0; i < 8; ++i) {
        desktop.Key(XK_Return, true);
        desktop.Key(XK_Return, false);
        for (const char* hex : {"536b", "751f", "95f4"}) Compose(hex, true);  // 卫生间
    }
    std::wstring expected = L"一层平面图 A-01\n主卧室 3.6m\n南12m2";
    for (int i = 0; i < 8; ++i) expected += L"\n卫生间";
    ASSERT_TRUE(PumpUntil([&] { return memo->GetWindowText() == expected; })) << ToUtf8(memo->GetWindowText());
    EXPECT_TRUE(memo->HasScrollBar(true));
    EXPECT_GT(memo->GetScrollPos(true), 0);
    Save(Shown(host), "scrolled");
    host.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Scales, MultiLineEditOnTheDesktop, ::testing::Values(100, 200),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace SOUI
