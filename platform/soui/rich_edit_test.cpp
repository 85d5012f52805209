#include "platform/soui/rich_edit.h"

#include <gtest/gtest.h>

#include "platform/soui/clipboard_text.h"
#include "platform/soui/testing/control_host.h"
#include "platform/soui/text_caret.h"
#include "platform/win32/input_method.h"

namespace SOUI {
namespace {

using testing::ControlHost;

// The text area of "memo" is 180 x 80 pixels: four lines of 14-pixel text.
constexpr char kForm[] = R"(<SOUI size="400,300"><root>
    <richedit name="memo" pos="10,10,210,110" font="size:14" multiLines="1" wantReturn="1" vscrollBar="1"
              inset="10,10,10,10"/>
    <edit name="line" pos="10,200,210,230"/>
  </root></SOUI>)";

constexpr wchar_t kLong[] = L"这是一段很长的中文标注文字，会在编辑框的宽度处自动折行。";

class MultiLineEdits : public ::testing::Test {
protected:
    MultiLineEdits() {
        memo.GetEventSet().Subscribe(EVT_RE_NOTIFY, [this](EventArgs&) {
            ++changes;
            return true;
        });
        ui.Click(100, 30);
    }
    void Chord(int modifier, int key) {
        ui.Hold(modifier, true);
        ui.Press(key);
        ui.Hold(modifier, false);
    }
    long Caret() {
        long start = 0, end = 0;
        memo.GetSel(&start, &end);
        return start == end ? end : -1;
    }
    // Types text, Enter for each line break.
    void TypeLines(const std::wstring& text) {
        for (wchar_t c : text) {
            if (c == L'\n')
                ui.Press(VK_RETURN);
            else
                ui.Type(std::wstring(1, c));
        }
    }
    // The point in the host of the caret before `index` of the memo's text (nothing scrolled).
    CPoint PointOf(std::size_t index, int wrap_width = 180) {
        const std::wstring text = memo.GetWindowText();
        const CRect caret = CaretRect(TextFlow{text, memo.GetFont(), 100, wrap_width}, index);
        return CPoint(20 + caret.left, 20 + (caret.top + caret.bottom) / 2);
    }

    ControlHost ui{kForm};
    SRichEdit& memo = ui.Get<SRichEdit>(L"memo");
    int changes = 0;
};

TEST_F(MultiLineEdits, EnterStartsALineLongLinesWrapAndTheCaretMovesByLines) {
    ASSERT_TRUE(memo.IsFocused());
    TypeLines(std::wstring(L"第一行\nsecond line\n") + kLong);
    const std::wstring text = memo.GetWindowText();
    EXPECT_EQ(text, std::wstring(L"第一行\nsecond line\n") + kLong);

    Chord(VK_CONTROL, VK_HOME);
    EXPECT_EQ(Caret(), 0);
    ui.Press(VK_END);
    EXPECT_EQ(Caret(), 3);
    ui.Press(VK_DOWN);  // from the end of a short line to the same x on the next
    EXPECT_GT(Caret(), 4);
    EXPECT_LT(Caret(), 15);
    ui.Press(VK_HOME);
    EXPECT_EQ(Caret(), 4);
    ui.Press(VK_DOWN);
    EXPECT_EQ(Caret(), 16);
    // The long paragraph wraps: the next line down starts inside it, and Home stays there.
    ui.Press(VK_DOWN);
    const long wrapped = Caret();
    EXPECT_GT(wrapped, 16);
    EXPECT_LT(wrapped, static_cast<long>(text.size()));
    ui.Press(VK_END);
    ui.Press(VK_HOME);
    EXPECT_EQ(Caret(), wrapped);
    ui.Press(VK_UP);
    EXPECT_EQ(Caret(), 16);

    // Shift with the keys selects across lines.
    Chord(VK_CONTROL, VK_HOME);
    ui.Hold(VK_SHIFT, true);
    ui.Press(VK_DOWN);
    ui.Press(VK_END);
    ui.Hold(VK_SHIFT, false);
    EXPECT_EQ(memo.GetSelText(), L"第一行\nsecond line");

    // Each line break is an undo step of its own; a typed run is one.
    Chord(VK_CONTROL, VK_END);
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(memo.GetWindowText(), L"第一行\nsecond line\n");
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(memo.GetWindowText(), L"第一行\nsecond line");
    Chord(VK_CONTROL, 'Y');
    EXPECT_EQ(memo.GetWindowText(), L"第一行\nsecond line\n");
}

TEST_F(MultiLineEdits, TheMouseSelectsAcrossLinesAndTheClipboardKeepsLineBreaks) {
    TypeLines(L"平面图\nfirst floor\n立面图");
    ui.Mouse(WM_LBUTTONDOWN, PointOf(1).x, PointOf(1).y, MK_LBUTTON);
    ui.Mouse(WM_MOUSEMOVE, PointOf(17).x, PointOf(17).y, MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, PointOf(17).x, PointOf(17).y);
    EXPECT_EQ(memo.GetSelText(), L"面图\nfirst floor\n立");
    Chord(VK_CONTROL, 'C');
    Chord(VK_CONTROL, VK_END);
    ui.Press(VK_RETURN);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(memo.GetWindowText(), L"平面图\nfirst floor\n立面图\n面图\nfirst floor\n立");

    // Pasted line breaks of any kind become lines here, and end the text of a one-line edit.
    ASSERT_TRUE(PutClipboardText(nullptr, L"A-01\r\nA-02\rA-03"));
    memo.SetWindowText(L"");
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(memo.GetWindowText(), L"A-01\nA-02\nA-03");
    ui.Get(L"line").SetFocus();
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(ui.Get(L"line").GetWindowText(), L"A-01");
}

TEST_F(MultiLineEdits, ATallTextScrollsToTheCaretWithABar) {
    EXPECT_FALSE(memo.HasScrollBar(true));
    TypeLines(L"1\n2\n3\n4\n5\n6\n7\n8");
    EXPECT_TRUE(memo.HasScrollBar(true));
    EXPECT_GT(memo.GetScrollPos(true), 0);
    // The input method's windows stay by the caret, which is inside the text area.
    auto caret_area = [&] {
        const HIMC context = ImmGetContext(ui.host.GetHwnd());
        CANDIDATEFORM candidate{};
        EXPECT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
        ImmReleaseContext(ui.host.GetHwnd(), context);
        return CRect(candidate.rcArea);
    };
    EXPECT_GT(caret_area().top, 70);
    EXPECT_LE(caret_area().bottom, 100);

    Chord(VK_CONTROL, VK_HOME);
    EXPECT_EQ(memo.GetScrollPos(true), 0);
    EXPECT_EQ(caret_area().top, 20);

    // The wheel scrolls the text; typing brings the caret back into view.
    POINT at{100, 60};
    ClientToScreen(ui.host.GetHwnd(), &at);
    PostMessageW(ui.host.GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    velmora::win32::testing::PumpPending();
    EXPECT_GT(memo.GetScrollPos(true), 0);
    ui.Type(L"0");
    EXPECT_EQ(memo.GetScrollPos(true), 0);

    // Fewer lines: the bar goes.
    memo.SetWindowText(L"1\n2");
    EXPECT_FALSE(memo.HasScrollBar(true));
}

TEST_F(MultiLineEdits, TheInputMethodsCompositionShowsUnderlinedAtTheCaretUntilItCommits) {
    ui.Type(L"标注");
    const int typed_changes = changes;
    ASSERT_TRUE(velmora::win32::InjectComposition(L"zhong", 5));
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(memo.GetCompositionText(), L"zhong");
    EXPECT_EQ(memo.GetWindowText(), L"标注");
    EXPECT_EQ(changes, typed_changes);  // composing is not a change of the text

    // The candidate window goes by the caret at the end of the composition.
    const std::wstring shown = L"标注zhong";
    const TextFlow flow{shown, memo.GetFont(), 100, 180};
    const HIMC context = ImmGetContext(ui.host.GetHwnd());
    CANDIDATEFORM candidate{};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
    ImmReleaseContext(ui.host.GetHwnd(), context);
    EXPECT_EQ(candidate.rcArea.left, 20 + CaretRect(flow, 7).left);

    // Underlined from its first character to its last.
    SOffscreen shot(400, 300);
    ui.host.RenderTo(shot.target(), CRect(0, 0, 400, 300));
    const CRect first = CaretRect(flow, 2), last = CaretRect(flow, 7);
    const int y = 20 + first.bottom - 1;
    int inked = 0;
    for (int x = 20 + first.left; x < 20 + last.left; ++x) inked += (shot.Pixel(x, y) & 0xFF) < 0x60;
    EXPECT_GE(inked, (last.left - first.left) * 9 / 10);

    // Keys pressed into the composition belong to the input method.
    velmora::win32::InjectKey(VK_PROCESSKEY, true);
    velmora::win32::InjectKey(VK_BACK, false);
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(memo.GetWindowText(), L"标注");

    // Committed: the composition goes and the text arrives as characters.
    velmora::win32::InjectComposition(L"", 0);
    ui.Type(L"中");
    EXPECT_EQ(memo.GetCompositionText(), L"");
    EXPECT_EQ(memo.GetWindowText(), L"标注中");

    // Focus leaving ends a composition.
    velmora::win32::InjectComposition(L"wen", 3);
    velmora::win32::testing::PumpPending();
    EXPECT_EQ(memo.GetCompositionText(), L"wen");
    ui.Get(L"line").SetFocus();
    EXPECT_EQ(memo.GetCompositionText(), L"");
    EXPECT_EQ(memo.GetWindowText(), L"标注中");
}

}  // namespace
}  // namespace SOUI
