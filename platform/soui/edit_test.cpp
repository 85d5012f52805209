/*
 * Drives edit fields in a hosted form with simulated keys, mouse and input-method messages, and
 * checks their text, selection, notifications and pixels. The fixture builds the form, records the
 * notifications of the "name" field and turns character indexes into x positions, so that clicks
 * and caret checks don't depend on font widths. Blinking is tested by moving the host's clock
 * forward and then pumping messages, rather than by waiting.
 */
#include "platform/soui/edit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/soui/testing/control_host.h"
#include "platform/soui/text_caret.h"
#include "platform/win32/input_method.h"

namespace SOUI {
namespace {

using testing::ControlHost;

constexpr char kForm[] = R"(<SOUI size="400,200"><root>
    <edit name="name" pos="10,10,210,40" cueText="输入文件名"/>
    <edit name="pages" pos="10,50,110,80" number="1" maxBuf="4"/>
    <edit name="path" pos="10,90,210,120" readOnly="1" text="/home/用户/图纸.dwg"/>
    <button name="ok" id="1" pos="300,10,380,40" text="OK"/>
  </root></SOUI>)";

class Edits : public ::testing::Test {
protected:
    Edits() : ui(kForm) {
        ui.Get(L"name").GetEventSet().Subscribe(EVT_RE_NOTIFY, [this](EventArgs& args) {
            changes.push_back(static_cast<EventRENotify&>(args).iNotify);
            return true;
        });
    }
    SEdit& Edit(const wchar_t* name) { return ui.Get<SEdit>(name); }
    // The x of the caret before character `index` of the edit's text.
    int XOf(SEdit& edit, std::size_t index) {
        const std::wstring text = edit.GetWindowText();
        // The caret rectangle is relative to the text, so the left edge of the content area is
        // added to get a position in the host.
        return edit.GetContentRect().left + CaretRect(TextFlow{text, edit.GetFont(), 100}, index).left;
    }
    void Chord(int modifier, int key) {
        ui.Hold(modifier, true);
        ui.Press(key);
        ui.Hold(modifier, false);
    }
    // Declared before `ui`, so it is constructed first and destroyed last; the handler subscribed
    // in the constructor can use it throughout the life of the form.
    std::vector<UINT> changes;
    ControlHost ui;
};

TEST_F(Edits, TypedAndCommittedTextIsEditedAtTheCaret) {
    SEdit& name = Edit(L"name");
    ui.Click(100, 25);
    ASSERT_TRUE(name.IsFocused());
    ui.Press('P');
    ui.Press('L');
    ui.Type(L"an 图纸");  // text an input method commits arrives as characters
    EXPECT_EQ(name.GetWindowText(), L"plan 图纸");
    // Two steps left from the end put the caret after the space, which the backspace then removes.
    ui.Press(VK_LEFT);
    ui.Press(VK_LEFT);
    ui.Press(VK_BACK);
    ui.Type(L"-");
    ui.Press(VK_END);
    ui.Press(VK_DELETE);  // nothing after the caret
    EXPECT_EQ(name.GetWindowText(), L"plan-图纸");
    // Seven characters typed, one backspace and the "-" make nine notifications. Caret moves and
    // the delete at the end of the text add none.
    EXPECT_EQ(changes.size(), 9u);
    EXPECT_TRUE(std::all_of(changes.begin(), changes.end(), [](UINT code) { return code == EN_CHANGE; }));

    Chord(VK_CONTROL, 'Z');  // the typed "-", then the deletion
    EXPECT_EQ(name.GetWindowText(), L"plan图纸");
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(name.GetWindowText(), L"plan 图纸");
    Chord(VK_CONTROL, 'Y');
    EXPECT_EQ(name.GetWindowText(), L"plan图纸");
}

TEST_F(Edits, SelectionByKeysAndMouseGoesThroughTheClipboard) {
    SEdit& name = Edit(L"name");
    name.SetWindowText(L"drawing 平面图");
    // Index 8 is the first Chinese character, just after the space, so Shift+End selects the last
    // three characters.
    ui.Click(XOf(name, 8), 25);
    ui.Hold(VK_SHIFT, true);
    ui.Press(VK_END);
    ui.Hold(VK_SHIFT, false);
    EXPECT_EQ(name.GetSelText(), L"平面图");
    Chord(VK_CONTROL, 'C');

    // Dragged from inside the first word to before the space.
    ui.Mouse(WM_LBUTTONDOWN, XOf(name, 2), 25, MK_LBUTTON);
    ui.Mouse(WM_MOUSEMOVE, XOf(name, 7), 25, MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, XOf(name, 7), 25);
    // Dragging from index 2 to 7 selects "awing", and cutting it leaves "dr" with the caret at 2,
    // where the paste below puts it back.
    EXPECT_EQ(name.GetSelText(), L"awing");
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(name.GetWindowText(), L"dr 平面图");

    // The cut text comes back; a double click takes a word, and pasting replaces it.
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(name.GetWindowText(), L"drawing 平面图");
    ui.Mouse(WM_LBUTTONDBLCLK, XOf(name, 3), 25, MK_LBUTTON);
    ui.Mouse(WM_LBUTTONUP, XOf(name, 3), 25);
    EXPECT_EQ(name.GetSelText(), L"drawing");
    SEdit& path = Edit(L"path");
    path.SetFocus();
    Chord(VK_CONTROL, 'A');
    Chord(VK_CONTROL, 'C');  // a read-only edit copies
    Chord(VK_CONTROL, 'X');  // but keeps its text
    // The "name" field kept "drawing" selected while the focus was elsewhere, so this paste
    // replaces that word instead of inserting beside it.
    name.SetFocus();
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(name.GetWindowText(), L"/home/用户/图纸.dwg 平面图");
    EXPECT_EQ(path.GetWindowText(), L"/home/用户/图纸.dwg");
}

TEST_F(Edits, TheInputMethodsWindowsFollowTheCaret) {
    SEdit& name = Edit(L"name");
    name.SetFocus();
    ui.Type(L"图纸ab");
    PostMessageW(ui.host.GetHwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
    // The composition message was only posted, so it has to be pumped before the window positions
    // can be read.
    velmora::win32::testing::PumpPending();
    const HIMC context = ImmGetContext(ui.host.GetHwnd());
    auto placed = [&] {
        COMPOSITIONFORM composition{};
        CANDIDATEFORM candidate{};
        EXPECT_TRUE(ImmGetCompositionWindow(context, &composition));
        EXPECT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
        // CFS_EXCLUDE gives the candidate list an area to keep clear of; its left edge must agree
        // with the composition point.
        EXPECT_EQ(candidate.dwStyle, CFS_EXCLUDE);
        EXPECT_EQ(composition.ptCurrentPos.x, candidate.rcArea.left);
        return composition.ptCurrentPos;
    };
    POINT at = placed();
    // Four characters were typed, so the caret is at index 4. The two checks on y keep the point
    // within the field's 10 to 40 band.
    EXPECT_EQ(at.x, XOf(name, 4));
    EXPECT_GT(at.y, 10);
    EXPECT_LE(at.y, 40);
    // The caret moves: the windows go with it.
    ui.Press(VK_HOME);
    // No new composition message is sent here, so the caret move alone must have updated the
    // positions.
    at = placed();
    EXPECT_EQ(at.x, XOf(name, 0));
    ImmReleaseContext(ui.host.GetHwnd(), context);
}

TEST_F(Edits, LimitsHoldForTypingAndPasting) {
    SEdit& pages = Edit(L"pages");
    ui.Click(60, 65);
    ui.Type(L"1a2页3");
    // The letter and the Chinese character are refused one by one, while the digits around them go
    // in.
    EXPECT_EQ(pages.GetWindowText(), L"123");
    pages.SetSel(0, -1);
    ui.Type(L"x");  // refused: the selection stays
    EXPECT_EQ(pages.GetSelText(), L"123");
    // End drops the selection, so the next digits are appended. With three of the four places
    // taken, only the "4" fits.
    ui.Press(VK_END);
    ui.Type(L"456");
    EXPECT_EQ(pages.GetWindowText(), L"1234");

    SEdit& path = Edit(L"path");
    path.SetFocus();
    ui.Type(L"x");
    ui.Press(VK_BACK);
    // A read-only field ignores both the typed character and the backspace.
    EXPECT_EQ(path.GetWindowText(), L"/home/用户/图纸.dwg");
}

TEST_F(Edits, TheCueTextShowsOnlyWhileTheEditIsEmptyAndTheCaretBlinks) {
    SEdit& name = Edit(L"name");
    EXPECT_EQ(name.GetCueColor(), SEdit::kDefaultCueColor);
    name.SetCueColor(RGBA(255, 0, 0, 255));
    auto shot = [&] {
        auto image = std::make_unique<SOffscreen>(400, 200);
        ui.host.RenderTo(image->target(), CRect(0, 0, 400, 200));
        return image;
    };
    auto reddish = [&] {
        const auto image = shot();
        int count = 0;
        for (int y = 12; y < 38; ++y) {
            for (int x = 12; x < 208; ++x) {
                const std::uint32_t p = image->Pixel(x, y);
                // Pixels are read as ARGB. A pixel counts when its red is above 0xC0 and its green
                // below 0x80, which leaves out white, whose green is 0xFF. The scan stays 2 pixels
                // inside the field's box.
                count += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x80;
            }
        }
        return count;
    };
    EXPECT_GT(reddish(), 20);
    ui.Click(100, 25);
    // Spaces leave no ink but make the text non-empty, so the missing red shows that the cue
    // depends on the text's length and not on what is visible.
    ui.Type(L"  ");
    EXPECT_EQ(reddish(), 0);

    // The caret is a line in the text colour that comes and goes with the blink timer.
    const int caret_x = XOf(name, 2);
    auto caret_shown = [&] { return shot()->Pixel(caret_x, 25) == 0xFF000000u; };
    EXPECT_TRUE(caret_shown());
    // One blink period switches the caret off and the next switches it on again; pumping lets the
    // due timer message through.
    ui.clock.Advance(SRichEdit::kCaretBlinkMs);
    velmora::win32::testing::PumpPending();
    EXPECT_FALSE(caret_shown());
    ui.clock.Advance(SRichEdit::kCaretBlinkMs);
    velmora::win32::testing::PumpPending();
    EXPECT_TRUE(caret_shown());
    name.KillFocus();
    // The caret was showing just before, so its absence now comes from the lost focus and not from
    // the blink.
    EXPECT_FALSE(caret_shown());
}

}  // namespace
}  // namespace SOUI
