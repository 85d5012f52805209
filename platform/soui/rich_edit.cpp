/*
 * Implements a text field on top of an edit buffer that holds the text, the selection and the undo
 * history. Mouse, key, clipboard and input method handlers change the buffer or its caret and then
 * call AfterEdit, which rebuilds the shown text, scrolls to the caret, repaints and reports a
 * change. Layout is worked out afresh from a TextFlow when needed: the flow without the
 * composition serves hit testing and caret movement, the one with it serves painting and
 * scrolling. Origin links flow coordinates to those of the element, so scroll_ has to be current
 * before anything is placed.
 */
#include "platform/soui/rich_edit.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/clipboard_text.h"
#include "platform/soui/control_palette.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/text_format.h"
#include "platform/win32/input.h"
#include "platform/win32/input_method.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

constexpr COLORREF kSelection = RGBA(0xC7, 0xDA, 0xFB, 0xFF);
constexpr COLORREF kSelectionUnfocused = RGBA(0xE1, 0xE4, 0xE9, 0xFF);

// GetKeyState sets the top bit of its signed result while the key is down, which makes it
// negative; the toggle bit at the bottom does not count.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

EventRENotify::EventRENotify(SWindow* sender, UINT notify_code)
    : EventArgs(sender, EVT_RE_NOTIFY, EventName(EVT_RE_NOTIFY)), iNotify(notify_code) {}

SRichEdit::SRichEdit() {
    SetAttribute(L"focusable", L"1", true);
    SetAttribute(L"cursor", L"ibeam", true);
    SetAttribute(L"padding", L"6,0,6,0", true);
    SetAttribute(L"sbEnable", L"vertical", true);
}

bool SRichEdit::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SPanel::IsClass(class_name);
}

// OnKeyDown and OnChar ask this too, so the dialog, the key and the character agree on who gets
// Enter.
UINT SRichEdit::OnGetDlgCode() const {
    const bool new_lines = IsMultiLine() && want_return_ && !read_only_;
    return SC_WANTCHARS | SC_WANTARROWS | (new_lines ? SC_WANTRETURN : 0);
}

// There is no separate flag: the word-break bit of the text format decides, so a change of format
// changes the mode.
bool SRichEdit::IsMultiLine() const { return (GetTextFormat() & DT_WORDBREAK) != 0; }

// A label takes no mouse or key input and is painted by one plain DrawText call, without
// selection, caret or scrolling.
bool SRichEdit::IsLabel() const {
    return IsMultiLine() && read_only_ && (GetTextFormat() & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
}

HRESULT SRichEdit::OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    if (EqualsNoCase(name, L"readOnly")) {
        read_only_ = ParseBool(value);
        return S_OK;
    }
    if (EqualsNoCase(name, L"number")) {
        buffer_.SetDigitsOnly(ParseBool(value));
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"maxBuf")) {
        const auto length = ParseInteger(value);
        // Rejected before the cast, which would turn -1 into a huge limit.
        if (!length || *length < 0) return E_INVALIDARG;
        buffer_.SetMaxLength(static_cast<std::size_t>(*length));
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"wantReturn")) {
        want_return_ = ParseBool(value);
        return S_FALSE;
    }
    if (EqualsNoCase(name, L"vscrollBar")) {
        vertical_bar_ = ParseBool(value);
        return S_OK;
    }
    // The panel has to take "multiLines" first, because IsMultiLine reads the format that it sets;
    // only then can the buffer be told the new mode.
    const HRESULT hr = SPanel::OnAttribute(name, value, loading);
    if (EqualsNoCase(name, L"multiLines")) buffer_.SetMultiLine(IsMultiLine());
    return hr;
}

bool SRichEdit::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // Input methods that deliver whole characters this way are typed text as well.
    if (message == WM_IME_CHAR) message = WM_CHAR;
    switch (message) {
        case WM_IME_STARTCOMPOSITION: PlaceInputMethod(); break;
        case WM_IME_COMPOSITION:
            // The result arrives as characters; only the text being composed is shown here.
            if (lparam & GCS_COMPSTR) ReadComposition();
            break;
        case WM_IME_ENDCOMPOSITION:
            // With no composition on show there is nothing to remove or repaint.
            if (composition_.empty()) break;
            composition_.clear();
            AfterEdit(false);
            break;
        default: return SPanel::ProcessSwndMessage(message, wparam, lparam, result);
    }
    result = 0;
    return true;
}

// --- the text --------------------------------------------------------------------------------

void SRichEdit::SetWindowText(const std::wstring& text) {
    buffer_.SetText(text);
    scroll_ = CPoint();
    // The base class gets the buffer's text, not the argument, so both hold the same string even
    // where the buffer's limits altered it.
    SWindow::SetWindowText(buffer_.Text());
    AfterEdit(false);
    // Raised here because AfterEdit(false) raises nothing; it goes out even when the new text
    // equals the old.
    EventRENotify args(this, EN_CHANGE);
    FireEvent(args);
}

void SRichEdit::SetSel(long start, long end) {
    const std::size_t size = buffer_.Text().size();
    if (start < 0) {
        // Moving the caret to where it already is, without extending, drops the selection and
        // leaves the position alone.
        buffer_.MoveCaret(buffer_.Caret(), false);
    } else {
        // Any negative end means the end of the text, so SetSel(0, -1) selects everything.
        const std::size_t last = end < 0 ? size : static_cast<std::size_t>(end);
        buffer_.SetSelection(static_cast<std::size_t>(start), last);
    }
    AfterEdit(false);
}

void SRichEdit::GetSel(long* start, long* end) const {
    if (start) *start = static_cast<long>(buffer_.SelStart());
    if (end) *end = static_cast<long>(buffer_.SelEnd());
}

void SRichEdit::ReplaceSel(const std::wstring& text) { AfterEdit(buffer_.Insert(text)); }

void SRichEdit::ReadComposition() {
    SHostWnd* host = GetContainer();
    if (!host || !host->GetHwnd() || read_only_) return;
    const HIMC context = ImmGetContext(host->GetHwnd());
    // The first call, without a buffer, returns the length in bytes, hence the division by the
    // character size. Errors come back as negative numbers and are taken as an empty composition.
    const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LONG>(0, bytes)) / sizeof(wchar_t), L'\0');
    if (!text.empty()) ImmGetCompositionStringW(context, GCS_COMPSTR, text.data(), static_cast<DWORD>(bytes));
    const LONG caret = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
    ImmReleaseContext(host->GetHwnd(), context);
    composition_ = std::move(text);
    // Held within the composition, so that adding it to the buffer's caret cannot point past the
    // end of shown_.
    composition_caret_ = std::min(static_cast<std::size_t>(std::max<LONG>(0, caret)), composition_.size());
    AfterEdit(false);
}

// The order matters. shown_ is rebuilt first because ScrollToCaret lays it out, and the scroll is
// settled before the input method is placed, since Origin subtracts it. The event goes last, so a
// handler sees the finished state. `changed` must be true for an edit of the text, or text_ goes
// stale and no EN_CHANGE is raised.
void SRichEdit::AfterEdit(bool changed) {
    if (changed) {
        text_ = buffer_.Text();
        // After an edit the remembered index may no longer lie at a wrap, so it is forgotten.
        trailing_at_ = std::wstring::npos;
    }
    shown_ = buffer_.Text();
    // With "abc", the caret at 1 and "xy" being composed, this gives "axybc"; the buffer itself
    // never contains the composition.
    shown_.insert(buffer_.Caret(), composition_);
    ScrollToCaret();
    if (IsFocused()) PlaceInputMethod();
    RestartBlink();
    Invalidate();
    if (changed) {
        EventRENotify args(this, EN_CHANGE);
        FireEvent(args);
    }
}

// --- clipboard and history -------------------------------------------------------------------

bool SRichEdit::Copy() {
    if (!buffer_.HasSelection()) return false;
    return PutClipboardText(GetContainer() ? GetContainer()->GetHwnd() : nullptr, buffer_.SelectedText());
}

bool SRichEdit::Cut() {
    // Copy runs first and must succeed: without a selection, or when the clipboard refuses the
    // text, nothing is deleted.
    if (IsReadOnly() || !Copy()) return false;
    AfterEdit(buffer_.DeleteBackward());
    return true;
}

bool SRichEdit::Paste() {
    if (IsReadOnly()) return false;
    const auto text = GetClipboardText(GetContainer() ? GetContainer()->GetHwnd() : nullptr);
    if (!text) return false;
    const bool changed = buffer_.Insert(*text);
    AfterEdit(changed);
    // False also when the clipboard had text but the buffer took none of it.
    return changed;
}

bool SRichEdit::Undo() {
    if (IsReadOnly() || !buffer_.Undo()) return false;
    AfterEdit(true);
    return true;
}

bool SRichEdit::Redo() {
    if (IsReadOnly() || !buffer_.Redo()) return false;
    AfterEdit(true);
    return true;
}

// --- geometry --------------------------------------------------------------------------------

CRect SRichEdit::LineRect() const {
    // A one-pixel surface kept for each thread, used only to measure, so that the line can be
    // found outside painting.
    thread_local SOffscreen measure(1, 1);
    measure.target().SelectFont(GetFont(), GetScale());
    // A fixed sample with a capital, a descender and a Chinese character keeps the line height the
    // same whatever the text is.
    const int height = measure.target().MeasureText(L"Ag中").cy;
    const CRect content = GetContentRect();
    // Centres the line: a 20-pixel line in a content 30 high starts 5 below its top.
    const int top = content.top + (content.Height() - height) / 2;
    return CRect(content.left, top, content.right, top + height);
}

CRect SRichEdit::TextArea() const {
    if (!IsMultiLine()) return LineRect();
    CRect area = GetContentRect();
    // At least one pixel wide, because Flow passes the width on as the wrap width and 0 there
    // stands for a single unwrapped line.
    area.right = std::max(area.left + 1, std::min(area.right, GetViewRect().right));
    return area;
}

TextFlow SRichEdit::Flow(bool composing) const {
    return TextFlow{composing ? shown_ : buffer_.Text(), GetFont(), GetScale(), IsMultiLine() ? TextArea().Width() : 0};
}

CPoint SRichEdit::Origin() const {
    const CRect area = TextArea();
    return CPoint(area.left - scroll_.x, area.top - scroll_.y);
}

// With the caret at 3 and two characters being composed, index 2 stays 2 while 3 becomes 5: the
// caret's own index maps to just after the composition.
std::size_t SRichEdit::Shown(std::size_t index) const {
    return index < buffer_.Caret() ? index : index + composition_.size();
}

std::size_t SRichEdit::IndexAt(CPoint point) const {
    const CPoint origin = Origin();
    return IndexAtPoint(Flow(false), CPoint(point.x - origin.x, point.y - origin.y));
}

// Rounds a height up to the start of a line. With 20-pixel lines, y = 40 returns 40, while y = 50
// falls in the line from 40 to 60 and returns 60. Zero and negative heights, as when the text is
// shorter than the area, give 0.
int SRichEdit::LineTopFrom(const TextFlow& flow, int y) {
    if (y <= 0) return 0;
    const CRect line = CaretRect(flow, LineAround(flow, IndexAtPoint(flow, CPoint(0, y))).first);
    return line.top >= y ? line.top : line.bottom;
}

CRect SRichEdit::CaretAt(std::size_t index) const {
    return CaretRect(Flow(false), index, index == trailing_at_ && Trailing());
}

void SRichEdit::ScrollToCaret() {
    const CRect area = TextArea();
    const TextFlow flow = Flow(true);
    const CRect caret = CaretRect(flow, buffer_.Caret() + composition_caret_, Trailing());
    const CSize size = FlowSize(flow);
    if (IsMultiLine()) {
        // Scrolled by whole lines, so that the top line is never cut.
        const int height = std::max(1, static_cast<int>(area.Height()));
        if (caret.top < scroll_.y) scroll_.y = caret.top;
        // Rounding up keeps the caret's line whole. In an area 50 high with 20-pixel lines, a
        // caret at 60 to 80 asks for 30 and gets 40, which shows 40 to 90.
        if (caret.bottom > scroll_.y + height) scroll_.y = LineTopFrom(flow, caret.bottom - height);
        // The furthest scroll is also a line top: 100 pixels of text in an area of 50 may scroll
        // to 60, not 50, leaving a little room under the last line.
        scroll_.y = std::max(0, std::min(static_cast<int>(scroll_.y), LineTopFrom(flow, size.cy - height)));
        scroll_.x = 0;
        UpdateScrollBar();
        return;
    }
    // One pixel is held back so the caret still shows at the right edge.
    const int width = std::max(1, static_cast<int>(GetContentRect().Width()) - 1);
    if (caret.left < scroll_.x) scroll_.x = caret.left;
    if (caret.left > scroll_.x + width) scroll_.x = caret.left - width;
    // No blank beyond the end of the text while the text fills the line.
    scroll_.x = std::max(0, std::min(static_cast<int>(scroll_.x), static_cast<int>(size.cx) - width));
    scroll_.y = 0;
}

void SRichEdit::UpdateScrollBar() {
    if (!IsMultiLine() || !vertical_bar_) return;
    // The bar may narrow the text, which then needs more lines: decided on the text as it wraps
    // without the bar, so that showing it never takes it away again.
    const CRect content = GetContentRect();
    const TextFlow unbarred{shown_, GetFont(), GetScale(), std::max(1, static_cast<int>(content.Width()))};
    ShowScrollBar(SSB_VERT, FlowSize(unbarred).cy > content.Height());
    const CRect area = TextArea();
    // Room below the last line for the whole-line scroll that shows it.
    const int height = std::max(static_cast<int>(FlowSize(Flow(true)).cy), scroll_.y + area.Height());
    // The upper end is inclusive, hence the minus one.
    SetScrollInfo(true, 0, std::max(0, height - 1), area.Height(), scroll_.y);
}

bool SRichEdit::OnScroll(bool vertical, UINT code, int track_pos) {
    if (!vertical || !SPanel::OnScroll(vertical, code, track_pos)) return false;
    // The panel has already moved the bar, so its position is copied back; otherwise the text
    // would stay where it was.
    scroll_.y = GetScrollPos(true);
    if (IsFocused()) PlaceInputMethod();
    return true;
}

CRect SRichEdit::GetBarFrame() const {
    CRect frame = GetClientRect();
    // The scale is a percentage: 100 and 150 give one pixel, 200 gives two.
    const int border = std::max(1, GetScale() / 100);
    frame.DeflateRect(RECT{border, border, border, border});
    return frame;
}

void SRichEdit::OnMoved() {
    // A new size can wrap the text differently, which makes the old scroll offset and bar range
    // stale.
    ScrollToCaret();
    if (IsFocused()) PlaceInputMethod();
}

CSize SRichEdit::GetContentSize(int width_hint) {
    if (IsMultiLine()) return SPanel::GetContentSize(width_hint);
    // The natural width does not depend on the text, so a one-line edit asks for the same width as
    // the user types.
    return CSize(LengthToPixels(SLayoutSize{120.0f}), LineRect().Height());
}

// --- painting --------------------------------------------------------------------------------

void SRichEdit::OnEraseBkgnd(SRenderTarget& rt) {
    // A skin or background colour replaces the frame drawn below, and a label has no frame at all.
    if (GetBkgndSkin() || GetBkgndColor() != CR_INVALID || IsLabel()) {
        SPanel::OnEraseBkgnd(rt);
        return;
    }
    const bool disabled = IsDisabled(true);
    const CRect r = GetClientRect();
    const int radius = LengthToPixels(SLayoutSize{3.0f});
    COLORREF border = IsFocused() ? palette::kAccent : palette::kBorder;
    // Comes after the focus choice so that the disabled colour wins.
    if (disabled) border = palette::kBorderDisabled;
    rt.FillRoundRect(r, CSize(radius, radius), border);
    // The border is what remains of the first fill once this smaller shape covers it, so the order
    // of the two fills counts.
    CRect inner = r;
    inner.DeflateRect(RECT{1, 1, 1, 1});
    rt.FillRoundRect(inner, CSize(radius - 1, radius - 1), disabled ? palette::kFaceDisabled : palette::kWhite);
}

void SRichEdit::OnPaint(SRenderTarget& rt) {
    rt.SelectFont(GetFont(), GetScale());
    const COLORREF colour = IsDisabled(true) ? palette::kTextDisabled : GetTextColor();
    if (IsLabel()) {
        if (buffer_.Text().empty()) DrawEmpty(rt, GetContentRect());
        // DT_NOPREFIX makes an ampersand in the text appear as itself instead of underlining the
        // next character.
        rt.DrawText(buffer_.Text(), GetContentRect(), GetTextFormat() | DT_NOPREFIX, colour);
        return;
    }
    const CRect area = TextArea();
    if (shown_.empty()) DrawEmpty(rt, area);
    rt.PushClipRect(IsMultiLine() ? area : GetContentRect());
    const CPoint origin = Origin();
    const TextFlow flow = Flow(true);
    auto placed = [&origin](CRect r) {
        r.OffsetRect(origin.x, origin.y);
        return r;
    };
    // Drawn before the text, which would otherwise be covered. The ends go through Shown because
    // the flow includes the composition.
    if (buffer_.HasSelection()) {
        for (const CRect& r : RangeRects(flow, Shown(buffer_.SelStart()), Shown(buffer_.SelEnd())))
            rt.FillSolidRect(placed(r), IsFocused() ? kSelection : kSelectionUnfocused);
    }
    const CSize size = FlowSize(flow);
    // A one-line flow has no wrap width, so the measured width is used with a pixel to spare.
    const int width = flow.wrap_width > 0 ? flow.wrap_width : size.cx + 1;
    rt.DrawText(shown_, CRect(origin.x, origin.y, origin.x + width, origin.y + size.cy), flow.Format(), colour);
    // The text being composed is underlined, as the desktop's input methods show it.
    const int thickness = std::max(1, GetScale() / 100);
    // A composition that wraps has one rectangle for each piece, and each gets its own line; an
    // empty one covers no text.
    for (const CRect& r : RangeRects(flow, buffer_.Caret(), buffer_.Caret() + composition_.size())) {
        const CRect line = placed(r);
        rt.FillSolidRect(CRect(line.left, line.bottom - thickness, line.right, line.bottom), colour);
    }
    if (IsFocused() && caret_shown_ && !IsReadOnly()) {
        const CRect caret = placed(CaretRect(flow, buffer_.Caret() + composition_caret_, Trailing()));
        rt.FillSolidRect(CRect(caret.left, caret.top, caret.left + thickness, caret.bottom), colour);
    }
    // The clip is lifted first because the text area leaves out the strip where the bar is drawn.
    rt.PopClip();
    DrawScrollBars(rt);
}

// --- input -----------------------------------------------------------------------------------

void SRichEdit::OnLButtonDown(UINT flags, CPoint point) {
    // The scroll bar gets the press first, so a click on it neither moves the caret nor starts a
    // selection.
    if (IsLabel() || BarMouseDown(point)) return;
    trailing_at_ = std::wstring::npos;
    buffer_.MoveCaret(IndexAt(point), (flags & MK_SHIFT) != 0);
    selecting_ = true;
    // Capture keeps the moves coming when the pointer leaves the element, so a drag can go on
    // outside it.
    SetCapture();
    AfterEdit(false);
}

void SRichEdit::OnMouseMove(UINT flags, CPoint point) {
    if (!selecting_) {
        SPanel::OnMouseMove(flags, point);
        return;
    }
    trailing_at_ = std::wstring::npos;
    buffer_.MoveCaret(IndexAt(point), true);
    // Scrolling follows the caret, so dragging beyond an edge brings more text into view.
    AfterEdit(false);
}

void SRichEdit::OnLButtonUp(UINT flags, CPoint point) {
    // A press that began on the bar set neither selecting_ nor the capture here, so the panel
    // finishes it.
    if (IsTrackingBar()) {
        SPanel::OnLButtonUp(flags, point);
        return;
    }
    selecting_ = false;
    ReleaseCapture();
}

void SRichEdit::OnLButtonDblClk(UINT, CPoint point) {
    if (IsLabel() || GetScrollBarRect(true).PtInRect(point)) return;
    // The start is sought from the word's end, not from the click: stepping left from a word's
    // first letter would reach the word before.
    const std::size_t end = buffer_.WordRight(IndexAt(point));
    buffer_.SetSelection(buffer_.WordLeft(end), end);
    AfterEdit(false);
}

void SRichEdit::MoveCaretByKey(UINT key, bool ctrl, bool shift) {
    const std::size_t caret = buffer_.Caret();
    std::size_t to = caret;
    // Up and down go a line (a page) from the caret's x; past the first or last line they go to
    // the start or the end of the text.
    auto vertically = [&](bool up, bool page) {
        const CRect at = CaretAt(caret);
        const int step = page ? std::max(at.Height(), TextArea().Height()) : at.Height();
        // Aims at the middle of the target line. From a line at 20 to 40, one step up looks at 10
        // and one down at 50; from the first line, up gives -10 and so index 0.
        const int y = (at.top + at.bottom) / 2 + (up ? -step : step);
        if (y < 0) return std::size_t{0};
        if (y >= FlowSize(Flow(false)).cy) return buffer_.Text().size();
        return IndexAtPoint(Flow(false), CPoint(at.left, y));
    };
    switch (key) {
        case VK_LEFT:
            // Without Shift the arrow only closes the selection at that side, even with Ctrl held;
            // it moves no further.
            if (buffer_.HasSelection() && !shift)
                to = buffer_.SelStart();
            else
                to = ctrl ? buffer_.WordLeft(caret) : (caret > 0 ? caret - 1 : 0);
            break;
        case VK_RIGHT:
            if (buffer_.HasSelection() && !shift)
                to = buffer_.SelEnd();
            else
                to = ctrl ? buffer_.WordRight(caret) : caret + 1;
            break;
        case VK_UP: to = vertically(true, false); break;
        case VK_DOWN: to = vertically(false, false); break;
        case VK_PRIOR: to = vertically(true, true); break;
        case VK_NEXT: to = vertically(false, true); break;
        // After End on a line that wraps at index 10 the caret is at 10, which is also where the
        // next line starts. Looking up 9 instead finds the line the caret is drawn on, so Home
        // returns to that line's start.
        case VK_HOME: to = ctrl ? 0 : LineAround(Flow(false), Trailing() ? caret - 1 : caret).first; break;
        case VK_END: to = ctrl ? buffer_.Text().size() : LineAround(Flow(false), Trailing() ? caret - 1 : caret).second; break;
        default: break;
    }
    // Only a wrap makes one index mean two places. Before a newline or at the end of the text the
    // caret has one position, so nothing is remembered.
    const bool wraps_there = to < buffer_.Text().size() && buffer_.Text()[to] != L'\n';
    trailing_at_ = key == VK_END && !ctrl && IsMultiLine() && wraps_there ? to : std::wstring::npos;
    // Comes after trailing_at_ is set, but Trailing compares the two only when AfterEdit lays out
    // the caret.
    buffer_.MoveCaret(to, shift);
    AfterEdit(false);
}

// A known shortcut counts as handled even when it did nothing, such as a paste into a read-only
// edit, so the key goes no further.
bool SRichEdit::HandleShortcut(UINT key, bool shift) {
    switch (key) {
        case 'A':
            buffer_.SelectAll();
            AfterEdit(false);
            return true;
        case 'C':
        case VK_INSERT: Copy(); return true;
        case 'X': Cut(); return true;
        case 'V': Paste(); return true;
        case 'Z': shift ? Redo() : Undo(); return true;
        case 'Y': Redo(); return true;
        default: return false;
    }
}

void SRichEdit::OnKeyDown(UINT key, UINT, UINT) {
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    // Alt combinations are passed on. AltGr reports Ctrl and Alt together on Windows, so this also
    // keeps its characters from acting as shortcuts.
    if (IsLabel() || KeyDown(VK_MENU)) {
        SetMsgHandled(false);
        return;
    }
    if (ctrl && HandleShortcut(key, shift)) return;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            // In a one-line edit these keys have nowhere to go and are left to the window.
            if (!IsMultiLine()) {
                SetMsgHandled(false);
                return;
            }
            [[fallthrough]];
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END: MoveCaretByKey(key, ctrl, shift); return;
        case VK_BACK:
            if (IsReadOnly()) return;
            // Ctrl+Backspace selects back to the start of the word and lets the ordinary deletion
            // remove it; an existing selection is deleted as it stands.
            if (ctrl && !buffer_.HasSelection()) buffer_.MoveCaret(buffer_.WordLeft(buffer_.Caret()), true);
            AfterEdit(buffer_.DeleteBackward());
            return;
        case VK_DELETE:
            if (shift) {
                Cut();
                return;
            }
            if (IsReadOnly()) return;
            if (ctrl && !buffer_.HasSelection()) buffer_.MoveCaret(buffer_.WordRight(buffer_.Caret()), true);
            AfterEdit(buffer_.DeleteForward());
            return;
        case VK_INSERT:
            if (shift) Paste();
            return;
        case VK_RETURN:
            // The new line comes with the character; the dialog does not see the key.
            if (OnGetDlgCode() & SC_WANTRETURN) return;
            SetMsgHandled(false);
            return;
        default: SetMsgHandled(false); return;
    }
}

void SRichEdit::OnChar(UINT character, UINT, UINT) {
    if (character == L'\r' && (OnGetDlgCode() & SC_WANTRETURN)) {
        AfterEdit(buffer_.Insert(L"\n"));  // a new line is an undo step of its own
        return;
    }
    // Enter, Tab and Esc belong to the window; other control characters come with keys the
    // edit handled as they went down.
    if (character == L'\r' || character == L'\t' || character == 0x1B) {
        SetMsgHandled(false);
        return;
    }
    // Backspace, for one, also arrives as the character 0x08 after OnKeyDown has deleted, and must
    // not be inserted.
    if (character < 0x20 || character == 0x7F || IsReadOnly()) return;
    AfterEdit(buffer_.Insert(std::wstring(1, static_cast<wchar_t>(character)), true));
}

void SRichEdit::OnSetFocus() {
    SPanel::OnSetFocus();
    RestartBlink();
    PlaceInputMethod();
}

void SRichEdit::PlaceInputMethod() {
    SHostWnd* host = GetContainer();
    if (!host || IsReadOnly()) return;
    const CPoint origin = Origin();
    CRect caret = CaretRect(Flow(true), buffer_.Caret() + composition_caret_, Trailing());
    caret.OffsetRect(origin.x, origin.y);
    // Kept inside the text area when the caret is scrolled out of it.
    const CRect area = TextArea();
    // The top is clamped first because it is the lower bound for the bottom. In an area from 10 to
    // 60, a caret at 70 to 90 becomes an empty strip at 60, and one at -20 to 0 an empty strip at
    // 10.
    caret.top = std::clamp(static_cast<int>(caret.top), static_cast<int>(area.top), static_cast<int>(area.bottom));
    caret.bottom = std::clamp(static_cast<int>(caret.bottom), static_cast<int>(caret.top), static_cast<int>(area.bottom));
    host->PlaceInputMethod(caret);
}

void SRichEdit::OnKillFocus() {
    KillTimer(kCaretTimer);
    caret_shown_ = false;
    selecting_ = false;
    // An unfinished composition is dropped, not inserted, so losing the focus leaves the buffer's
    // text as it was.
    if (!composition_.empty()) {
        composition_.clear();
        AfterEdit(false);
    }
    SPanel::OnKillFocus();
}

// The caret shows at once after each edit or move instead of waiting for the next tick. A
// read-only edit starts no timer, as OnPaint draws no caret for it.
void SRichEdit::RestartBlink() {
    if (!IsFocused() || IsReadOnly()) return;
    caret_shown_ = true;
    SetTimer(kCaretTimer, kCaretBlinkMs);
}

void SRichEdit::OnTimer(UINT id) {
    if (id != kCaretTimer) {
        SPanel::OnTimer(id);
        return;
    }
    caret_shown_ = !caret_shown_;
    Invalidate();
}

}  // namespace SOUI
