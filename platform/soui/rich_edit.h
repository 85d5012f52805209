#pragma once
// SRichEdit ("richedit"): a one-line text field. The caret and selection follow the mouse and
// the keys (arrows, Home/End, Ctrl for words, Shift to select), Ctrl+A/C/X/V edit through the
// clipboard, Ctrl+Z/Ctrl+Y undo and redo. Typed characters arrive as WM_CHAR, text an input
// method commits (Chinese included) the same way. "readOnly" keeps the text as it is, "number"
// lets only digits in, "maxBuf" limits the length in characters. Each change of the text
// raises EventRENotify with EN_CHANGE.
// With "multiLines" the element is a read-only label that wraps its text and, with "dotted",
// ends it in an ellipsis where it does not fit.

#include "platform/soui/edit_buffer.h"
#include "platform/soui/event.h"
#include "platform/soui/window.h"

namespace SOUI {

constexpr UINT EN_CHANGE = 0x0300;

class EventRENotify final : public EventArgs {
public:
    EventRENotify(SWindow* sender, UINT notify_code);
    UINT iNotify;
};

class SRichEdit : public SWindow {
public:
    static constexpr const wchar_t* kClassName = L"richedit";
    static constexpr UINT kCaretTimer = 1;
    static constexpr UINT kCaretBlinkMs = 500;

    SRichEdit();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    UINT OnGetDlgCode() const override { return SC_WANTCHARS | SC_WANTARROWS; }

    // Replaces the text; the caret goes to the start and the undo history is dropped.
    void SetWindowText(const std::wstring& text) override;
    // Characters from `start` to `end`; an `end` of -1 runs to the end of the text, a
    // `start` of -1 leaves nothing selected.
    void SetSel(long start, long end);
    void GetSel(long* start, long* end) const;
    std::wstring GetSelText() const { return buffer_.SelectedText(); }
    // Replaces the selection as typing would, within the edit's limits.
    void ReplaceSel(const std::wstring& text);

    bool Copy();
    bool Cut();
    bool Paste();
    bool Undo();
    bool Redo();

    bool IsReadOnly() const { return read_only_ || IsMultiLine(); }
    void SetReadOnly(bool read_only) { read_only_ = read_only; }
    bool IsMultiLine() const;

protected:
    HRESULT OnAttribute(std::wstring_view name, std::wstring_view value, bool loading) override;
    bool ProcessSwndMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    CSize GetContentSize(int width_hint) override;
    void OnEraseBkgnd(SRenderTarget& rt) override;
    void OnPaint(SRenderTarget& rt) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnTimer(UINT id) override;
    void OnMoved() override { ScrollToCaret(); }
    // Draws what an empty edit shows in `line`, the rectangle of its one line.
    virtual void DrawEmpty(SRenderTarget&, const CRect& /*line*/) {}

    // The rectangle of the one line of text.
    CRect LineRect() const;

private:
    bool HandleShortcut(UINT key, bool shift);
    void MoveCaretByKey(UINT key, bool ctrl, bool shift);
    // After the buffer changed (`changed`) or only its caret moved.
    void AfterEdit(bool changed);
    void ScrollToCaret();
    // The input method's windows go just below the caret.
    void PlaceInputMethod();
    void RestartBlink();
    int OffsetOf(std::size_t index) const;
    std::size_t IndexAt(CPoint point) const;

    SEditBuffer buffer_;
    bool read_only_ = false;
    int scroll_ = 0;  // pixels of the line scrolled out at the left
    bool caret_shown_ = false;
    bool selecting_ = false;
};

}  // namespace SOUI
