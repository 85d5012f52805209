/*
 * Runs modal dialogs over a test window and checks their size, wrapping, scrolling, keys and
 * return codes. Each dialog gets a script that runs inside its modal loop, and DoModal returns
 * once the script, or something it set off, ends the dialog. Values that exist only while the
 * dialog is open are copied into locals by the script and mostly checked after DoModal returns. A
 * script that ends nothing would leave the test waiting.
 */
#include "ui/framework/message_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/soui/scroll_view.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/monitor.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/framework/testing/framework_app.h"

namespace SOUI {
namespace {

using testing::FrameworkApp;
using Tip = testing::Scripted<SDlgTipChina>;
using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog's layout comes from the framework's resources, so a test is pointless without
        // them; a fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(app.ok) << ToUtf8(app.kit.app.LastError());
        main = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 1800, 1000});
    }
    void TearDown() override {
        DestroyWindow(main);
        // Clears the monitors a test may have set, so their size and DPI do not carry over to the
        // next test.
        velmora::win32::SetMonitors({});
    }
    static SWindow* Child(Tip& d, const wchar_t* name) { return d.FindChildByName(name); }
    // The key is posted, not sent, so the dialog's own message loop picks it up after the script
    // has returned, as it would a real key press.
    static void Press(Tip& d, UINT key) {
        SetFocus(d.GetHwnd());
        PostMessageW(d.GetHwnd(), WM_KEYDOWN, key, 0);
    }

    FrameworkApp app{{}};
    // The test window is created with this member's address, so the member has to outlive the
    // window; TearDown destroys the window first.
    Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    HWND main = nullptr;
};

// Plain copies of what the open dialog showed, still valid after its child windows are gone.
struct Layout {
    LONG window_width = 0;
    LONG text_width = 0;
    LONG line_height = 0;
    std::size_t lines = 0;
    bool ok_shown = false;
    bool no_shown = false;
    std::wstring first_line;
};

// Runs the dialog, reads how it laid itself out, and closes it.
Layout Measure(Tip& dialog, HWND owner) {
    Layout layout;
    // Capturing the local by reference works because DoModal does not return before the script has
    // run and ended the dialog.
    dialog.on_run = [&](Tip& d) {
        RECT window;
        GetWindowRect(d.GetHwnd(), &window);
        layout.window_width = window.right - window.left;
        SWindow* text_box = d.FindChildByName(L"wnd_tip");
        layout.text_width = text_box->GetWindowRect().Width();
        layout.lines = text_box->GetChildrenCount();
        // A wrapped line is still one child window, only taller, so the height of the first child
        // tells whether wrapping took place while the child count stays the same.
        layout.line_height = layout.lines ? text_box->GetChild(0)->GetWindowRect().Height() : 0;
        layout.first_line = layout.lines ? text_box->GetChild(0)->GetWindowText() : L"";
        layout.ok_shown = d.FindChildByName(L"btn_ok")->IsVisible();
        layout.no_shown = d.FindChildByName(L"btn_no")->IsVisible();
        d.EndDialog(IDOK);
    };
    dialog.DoModal(owner);
    return layout;
}

TEST_F(MessageDialog, SizesItselfToItsTextBetweenTheMinimumAndTheLimit) {
    // At about 14 layout units a character, 120 characters need some 1680 units, more than twice
    // the limit of 800, so the line takes at least three rows.
    const std::wstring long_line(120, L'宽');
    const struct {
        const char* what;
        std::vector<std::wstring> lines;
        std::wstring no_text;
        LONG window_width;  // 0: not checked
        LONG text_width;    // 0: not checked
        std::size_t lines_shown;
        bool wraps;
    } cases[] = {
        {"short text", {L"好"}, L"取消", SDlgTipChina::kMinWidth + 14, 0, 1, false},
        {"no lines", {L"", L""}, L"", SDlgTipChina::kMinWidth + 14, 0, 1, false},
        {"wider than the limit", {long_line}, L"取消", 0, SDlgTipChina::kTextWidthLimit, 1, true},
    };
    for (const auto& c : cases) {
        Tip dialog(L"提示", L"确定", c.no_text);
        for (const auto& line : c.lines) dialog.AddLine(line);
        const Layout layout = Measure(dialog, main);
        if (c.window_width) {
            EXPECT_EQ(layout.window_width, c.window_width) << c.what;
        }
        if (c.text_width) {
            EXPECT_EQ(layout.text_width, c.text_width) << c.what;
        }
        EXPECT_EQ(layout.lines, c.lines_shown) << c.what;
        EXPECT_EQ(layout.no_shown, !c.no_text.empty()) << c.what;
        EXPECT_TRUE(layout.ok_shown) << c.what;
        if (c.wraps) {
            EXPECT_GT(layout.line_height, 40) << c.what;
        }
    }
    // The 28 blanks repeat the filler length held privately in the dialog's source, so the two
    // must change together.
    Tip blank(L"提示", L"确定", L"");
    EXPECT_EQ(Measure(blank, main).first_line, std::wstring(28, L' '));
}

TEST_F(MessageDialog, TheTextLimitCountsAtTheScaleTheDialogIsShownAt) {
    // 40 characters of 14 dp: about 560 dp, under the limit, but over 800 pixels at 200 %.
    const std::wstring line(40, L'字');
    Tip at_100(L"提示", L"确定", L"");
    at_100.AddLine(line);
    const Layout normal = Measure(at_100, main);
    // The line has to fit on one row at 100 %, otherwise the doubled width below would prove
    // nothing.
    ASSERT_LT(normal.text_width, SDlgTipChina::kTextWidthLimit);
    // A DPI of 192 is 200 % of 96. The second dialog is created after this call and so is scaled
    // to it.
    velmora::win32::SetMonitors({{RECT{0, 0, 3840, 2160}, RECT{0, 0, 3840, 2120}, 192, true}});
    Tip at_200(L"提示", L"确定", L"");
    at_200.AddLine(line);
    const Layout scaled = Measure(at_200, main);
    // About 560 pixels should become about 1120, with a few pixels allowed for rounding. If the
    // limit were compared unscaled, 1120 would exceed 800 and the box would be fixed at 800 units,
    // or 1600 pixels.
    EXPECT_NEAR(scaled.text_width, normal.text_width * 2, 8);
    // One row at 200 % is about twice as high and two rows about four times, so staying below
    // three times rules out wrapping.
    EXPECT_LT(scaled.line_height, normal.line_height * 3);
}

TEST_F(MessageDialog, LinesTallerThanTheScreenScrollInsideTheirBox) {
    // The work area is 440 high on a screen of 480, which lets the checks tell the two apart.
    // Three lines fit in it, forty do not.
    velmora::win32::SetMonitors({{RECT{0, 0, 1280, 480}, RECT{0, 0, 1280, 440}, 96, true}});
    const struct {
        int lines;
        bool scrolls;
    } cases[] = {{3, false}, {40, true}};
    for (const auto& c : cases) {
        Tip dialog(L"转换结果", L"确定", L"");
        for (int i = 0; i < c.lines; ++i) dialog.AddLine(L"第 " + std::to_wstring(i + 1) + L" 个文件转换失败");
        RECT window{};
        bool bar = false;
        int scrolled = -1;
        LONG last_line_before = 0, last_line_after = 0, box_bottom = 0;
        dialog.on_run = [&](Tip& d) {
            ::GetWindowRect(d.GetHwnd(), &window);
            auto* box = static_cast<SScrollView*>(Child(d, L"wnd_tip"));
            bar = box->HasScrollBar(true);
            box_bottom = box->GetWindowRect().bottom;
            SWindow* last = box->GetChild(box->GetChildrenCount() - 1);
            last_line_before = last->GetWindowRect().bottom;
            // the wheel over the lines scrolls them
            const CRect lines = box->GetWindowRect();
            // A point inside the box, turned into screen coordinates because WM_MOUSEWHEEL carries
            // those.
            POINT at{lines.left + 20, lines.top + 20};
            ClientToScreen(d.GetHwnd(), &at);
            // Forty notches of 120 make a delta of -4800, which fits the signed 16-bit high word;
            // negative turns scroll down. The distance is meant to be more than enough to reach
            // the last line.
            SendMessageW(d.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120 * 40)),
                         MAKELPARAM(at.x, at.y));
            // Brings the layout up to date, so the last line's position is read after the scroll.
            d.UpdateLayout();
            scrolled = box->GetScrollPos(true);
            last_line_after = last->GetWindowRect().bottom;
            d.EndDialog(IDOK);
        };
        dialog.DoModal(main);
        EXPECT_EQ(bar, c.scrolls) << c.lines;
        if (c.scrolls) {
            EXPECT_EQ(window.bottom - window.top, 440);
            // The last line starts out below the visible box and must be inside it after the
            // wheel. It has to move by exactly the scroll position, which shows that the view
            // began at 0.
            EXPECT_GT(last_line_before, box_bottom);
            EXPECT_GT(scrolled, 0);
            EXPECT_LE(last_line_after, box_bottom);
            EXPECT_EQ(last_line_before - last_line_after, scrolled);
        } else {
            EXPECT_LT(window.bottom - window.top, 440);
            EXPECT_LE(last_line_before, box_bottom);
        }
    }
}

TEST_F(MessageDialog, ButtonsKeysAndCallbacksEndItWithTheirCodes) {
    // WM_CLOSE ends with IDCANCEL, unlike the close button and Esc, which give IDCLOSE; the table
    // fixes that difference.
    const struct {
        const char* what;
        std::function<void(Tip&)> step;
        INT_PTR expected;
    } cases[] = {
        {"ok button", [](Tip& d) { Child(d, L"btn_ok")->FireCommand(); }, IDOK},
        {"no button", [](Tip& d) { Child(d, L"btn_no")->FireCommand(); }, IDCANCEL},
        {"close button", [](Tip& d) { Child(d, L"btn_close")->FireCommand(); }, IDCLOSE},
        {"Esc", [](Tip& d) { Press(d, VK_ESCAPE); }, IDCLOSE},
        {"Enter", [](Tip& d) { Press(d, VK_RETURN); }, IDOK},
        {"n", [](Tip& d) { Press(d, 'N'); }, IDCANCEL},
        {"WM_CLOSE", [](Tip& d) { PostMessageW(d.GetHwnd(), WM_CLOSE, 0, 0); }, IDCANCEL},
        {"recalled", [](Tip&) { UiRegistry::Instance().RecallAll(); }, DLG_RET_CANCEL},
    };
    for (const auto& c : cases) {
        // The no text is needed here: without it btn_no is hidden, the "n" key does nothing and
        // DoModal would not return.
        Tip dialog(L"是否关闭客户端?", L"确定", L"取消");
        dialog.AddLine(L"关闭后未保存的标注将丢失。");
        dialog.on_run = c.step;
        EXPECT_EQ(dialog.DoModal(main), c.expected) << c.what;
    }
}

TEST_F(MessageDialog, ACallbackThatSaysNoKeepsTheDialogOpen) {
    int asked = 0;
    Tip dialog(L"提示", L"确定", L"");
    dialog.AddLine(L"图纸正在编辑");
    // Refuses the first time and agrees the second, so one run covers both outcomes.
    dialog.SetOkCallback([&] { return ++asked == 2; });
    bool open_after_first = false;
    dialog.on_run = [&](Tip& d) {
        Child(d, L"btn_ok")->FireCommand();
        // Read between the two commands, as this is the one moment when a refused dialog can be
        // seen still open.
        open_after_first = d.IsRunningModal() && IsWindowVisible(d.GetHwnd());
        Child(d, L"btn_ok")->FireCommand();
    };
    EXPECT_EQ(dialog.DoModal(main), IDOK);
    EXPECT_TRUE(open_after_first);
    // Exactly two calls show that each command asks the callback once.
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace SOUI
