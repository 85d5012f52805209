#include "platform/soui/rich_edit.h"

#include <algorithm>

#include "platform/soui/attribute_text.h"
#include "platform/soui/clipboard_text.h"
#include "platform/soui/control_palette.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/text_caret.h"
#include "platform/soui/text_format.h"
#include "platform/win32/input.h"
#include "platform/win32/window_constants.h"

namespace SOUI {

namespace {

constexpr COLORREF kSelection = RGBA(0xC7, 0xDA, 0xFB, 0xFF);
constexpr COLORREF kSelectionUnfocused = RGBA(0xE1, 0xE4, 0xE9, 0xFF);

bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

EventRENotify::EventRENotify(SWindow* sender, UINT notify_code)
    : EventArgs(sender, EVT_RE_NOTIFY, EventName(EVT_RE_NOTIFY)), iNotify(notify_code) {}

SRichEdit::SRichEdit() {
    SetAttribute(L"focusable", L"1", true);
    SetAttribute(L"cursor", L"ibeam", true);
    SetAttribute(L"padding", L"6,0,6,0", true);
}

bool SRichEdit::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

bool SRichEdit::IsMultiLine() const { return (GetTextFormat() & DT_WORDBREAK) != 0; }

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
        if (!length || *length < 0) return E_INVALIDARG;
        buffer_.SetMaxLength(static_cast<std::size_t>(*length));
        return S_FALSE;
    }
    return SWindow::OnAttribute(name, value, loading);
}

bool SRichEdit::ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    // Input methods that deliver whole characters this way are typed text as well.
    if (message == WM_IME_CHAR) message = WM_CHAR;
    if (message == WM_IME_STARTCOMPOSITION) {
        PlaceInputMethod();
        result = 0;
        return true;
    }
    return SWindow::ProcessSwndMessage(message, wparam, lparam, result);
}

// --- the text --------------------------------------------------------------------------------

void SRichEdit::SetWindowText(const std::wstring& text) {
    buffer_.SetText(text);
    scroll_ = 0;
    SWindow::SetWindowText(buffer_.Text());
    EventRENotify args(this, EN_CHANGE);
    FireEvent(args);
}

void SRichEdit::SetSel(long start, long end) {
    const std::size_t size = buffer_.Text().size();
    if (start < 0) {
        buffer_.MoveCaret(buffer_.Caret(), false);
    } else {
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

void SRichEdit::AfterEdit(bool changed) {
    if (changed) text_ = buffer_.Text();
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

int SRichEdit::OffsetOf(std::size_t index) const { return CaretOffset(buffer_.Text(), GetFont(), GetScale(), index); }

CRect SRichEdit::LineRect() const {
    thread_local SOffscreen measure(1, 1);
    measure.target().SelectFont(GetFont(), GetScale());
    const int height = measure.target().MeasureText(L"Ag中").cy;
    const CRect content = GetContentRect();
    const int top = content.top + (content.Height() - height) / 2;
    return CRect(content.left, top, content.right, top + height);
}

std::size_t SRichEdit::IndexAt(CPoint point) const {
    return IndexAtOffset(buffer_.Text(), GetFont(), GetScale(), point.x - LineRect().left + scroll_);
}

void SRichEdit::ScrollToCaret() {
    if (IsMultiLine()) return;
    const int width = std::max(1, static_cast<int>(GetContentRect().Width()) - 1);
    const int caret = OffsetOf(buffer_.Caret());
    const int text_width = OffsetOf(buffer_.Text().size());
    if (caret < scroll_) scroll_ = caret;
    if (caret > scroll_ + width) scroll_ = caret - width;
    // No blank beyond the end of the text while the text fills the line.
    scroll_ = std::max(0, std::min(scroll_, text_width - width));
}

CSize SRichEdit::GetContentSize(int width_hint) {
    if (IsMultiLine()) return SWindow::GetContentSize(width_hint);
    return CSize(LengthToPixels(SLayoutSize{120.0f}), LineRect().Height());
}

// --- painting --------------------------------------------------------------------------------

void SRichEdit::OnEraseBkgnd(SRenderTarget& rt) {
    if (GetBkgndSkin() || GetBkgndColor() != CR_INVALID || IsMultiLine()) {
        SWindow::OnEraseBkgnd(rt);
        return;
    }
    const bool disabled = IsDisabled(true);
    const CRect r = GetClientRect();
    const int radius = LengthToPixels(SLayoutSize{3.0f});
    COLORREF border = IsFocused() ? palette::kAccent : palette::kBorder;
    if (disabled) border = palette::kBorderDisabled;
    rt.FillRoundRect(r, CSize(radius, radius), border);
    CRect inner = r;
    inner.DeflateRect(RECT{1, 1, 1, 1});
    rt.FillRoundRect(inner, CSize(radius - 1, radius - 1), disabled ? palette::kFaceDisabled : palette::kWhite);
}

void SRichEdit::OnPaint(SRenderTarget& rt) {
    rt.SelectFont(GetFont(), GetScale());
    const COLORREF colour = IsDisabled(true) ? palette::kTextDisabled : GetTextColor();
    if (IsMultiLine()) {
        if (buffer_.Text().empty()) DrawEmpty(rt, GetContentRect());
        rt.DrawText(buffer_.Text(), GetContentRect(), GetTextFormat() | DT_NOPREFIX, colour);
        return;
    }
    const CRect line = LineRect();
    if (buffer_.Text().empty()) DrawEmpty(rt, line);
    rt.PushClipRect(GetContentRect());
    const int origin = line.left - scroll_;
    if (buffer_.HasSelection()) {
        const CRect selection(origin + OffsetOf(buffer_.SelStart()), line.top, origin + OffsetOf(buffer_.SelEnd()),
                              line.bottom);
        rt.FillSolidRect(selection, IsFocused() ? kSelection : kSelectionUnfocused);
    }
    const CRect text(origin, line.top, origin + OffsetOf(buffer_.Text().size()) + 1, line.bottom);
    rt.DrawText(buffer_.Text(), text, DT_SINGLELINE | DT_NOPREFIX, colour);
    if (IsFocused() && caret_shown_ && !IsReadOnly()) {
        const int x = origin + OffsetOf(buffer_.Caret());
        rt.DrawLine(CPoint(x, line.top), CPoint(x, line.bottom - 1), colour);
    }
    rt.PopClip();
}

// --- input -----------------------------------------------------------------------------------

void SRichEdit::OnLButtonDown(UINT flags, CPoint point) {
    if (IsMultiLine()) return;
    buffer_.MoveCaret(IndexAt(point), (flags & MK_SHIFT) != 0);
    selecting_ = true;
    SetCapture();
    AfterEdit(false);
}

void SRichEdit::OnMouseMove(UINT, CPoint point) {
    if (!selecting_) return;
    buffer_.MoveCaret(IndexAt(point), true);
    AfterEdit(false);
}

void SRichEdit::OnLButtonUp(UINT, CPoint) {
    selecting_ = false;
    ReleaseCapture();
}

void SRichEdit::OnLButtonDblClk(UINT, CPoint point) {
    if (IsMultiLine()) return;
    const std::size_t end = buffer_.WordRight(IndexAt(point));
    buffer_.SetSelection(buffer_.WordLeft(end), end);
    AfterEdit(false);
}

void SRichEdit::MoveCaretByKey(UINT key, bool ctrl, bool shift) {
    const std::size_t caret = buffer_.Caret();
    std::size_t to = caret;
    switch (key) {
        case VK_LEFT:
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
        case VK_HOME: to = 0; break;
        case VK_END: to = buffer_.Text().size(); break;
        default: break;
    }
    buffer_.MoveCaret(to, shift);
    AfterEdit(false);
}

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
    if (IsMultiLine() || KeyDown(VK_MENU)) {
        SetMsgHandled(false);
        return;
    }
    if (ctrl && HandleShortcut(key, shift)) return;
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END: MoveCaretByKey(key, ctrl, shift); return;
        case VK_BACK:
            if (IsReadOnly()) return;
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
        default: SetMsgHandled(false); return;
    }
}

void SRichEdit::OnChar(UINT character, UINT, UINT) {
    // Enter, Tab and Esc belong to the window; other control characters come with keys the
    // edit handled as they went down.
    if (character == L'\r' || character == L'\t' || character == 0x1B) {
        SetMsgHandled(false);
        return;
    }
    if (character < 0x20 || character == 0x7F || IsReadOnly()) return;
    AfterEdit(buffer_.Insert(std::wstring(1, static_cast<wchar_t>(character)), true));
}

void SRichEdit::OnSetFocus() {
    SWindow::OnSetFocus();
    RestartBlink();
    PlaceInputMethod();
}

void SRichEdit::PlaceInputMethod() {
    SHostWnd* host = GetContainer();
    if (!host || IsReadOnly()) return;
    const CRect line = LineRect();
    const int x = line.left - scroll_ + OffsetOf(buffer_.Caret());
    host->PlaceInputMethod(CRect(x, line.top, x + 1, line.bottom));
}

void SRichEdit::OnKillFocus() {
    KillTimer(kCaretTimer);
    caret_shown_ = false;
    selecting_ = false;
    SWindow::OnKillFocus();
}

void SRichEdit::RestartBlink() {
    if (!IsFocused() || IsReadOnly()) return;
    caret_shown_ = true;
    SetTimer(kCaretTimer, kCaretBlinkMs);
}

void SRichEdit::OnTimer(UINT id) {
    if (id != kCaretTimer) {
        SWindow::OnTimer(id);
        return;
    }
    caret_shown_ = !caret_shown_;
    Invalidate();
}

}  // namespace SOUI
