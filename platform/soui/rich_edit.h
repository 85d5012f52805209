#pragma once
// SRichEdit ("richedit"): an editable text field. The caret and selection follow the mouse and
// the keys (arrows, Home/End, Ctrl for words, Shift to select), Ctrl+A/C/X/V edit through the
// clipboard, Ctrl+Z/Ctrl+Y undo and redo. Typed characters arrive as WM_CHAR, text an input
// method commits (Chinese included) the same way; the text it is still composing shows
// underlined at the caret. "readOnly" keeps the text as it is, "number" lets only digits in,
// "maxBuf" limits the length in characters. Each change of the text raises EventRENotify with
// EN_CHANGE.
// With "multiLines" the text wraps at the element's width and scrolls up and down (Up/Down and
// Page Up/Down move the caret by lines); "wantReturn" makes Enter start a new line instead of
// going to the dialog, and "vscrollBar" shows a scroll bar while the text is taller than the
// element. A read-only multi-line edit with "dotted" is a label that ends its text in an
// ellipsis where it does not fit.

#include "platform/soui/edit_buffer.h"
#include "platform/soui/event.h"
#include "platform/soui/panel.h"
#include "platform/soui/text_caret.h"

namespace SOUI {

constexpr UINT EN_CHANGE = 0x0300;

class EventRENotify final : public EventArgs {
public:
    EventRENotify(SWindow* sender, UINT notify_code);
    UINT iNotify;
};

class SRichEdit : public SPanel {
public:
    static constexpr const wchar_t* kClassName = L"richedit";
    static constexpr UINT kCaretTimer = 1;
    static constexpr UINT kCaretBlinkMs = 500;

    SRichEdit();
    const wchar_t* GetObjectClass() const override { return kClassName; }
    bool IsClass(std::wstring_view class_name) const override;
    UINT OnGetDlgCode() const override;

    // Replaces the text; the caret goes to the start and the undo history is dropped.
    void SetWindowText(const std::wstring& text) override;
    // Characters from `start` to `end`; an `end` of -1 runs to the end of the text, a
    // `start` of -1 leaves nothing selected.
    void SetSel(long start, long end);
    void GetSel(long* start, long* end) const;
    std::wstring GetSelText() const { return buffer_.SelectedText(); }
    // Replaces the selection as typing would, within the edit's limits.
    void ReplaceSel(const std::wstring& text);
    // The text an input method is composing at the caret (empty when none).
    const std::wstring& GetCompositionText() const { return composition_; }

    bool Copy();
    bool Cut();
    bool Paste();
    bool Undo();
    bool Redo();

    bool IsReadOnly() const { return read_only_; }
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
    void OnMoved() override;
    bool OnScroll(bool vertical, UINT code, int track_pos) override;
    // Inside the edit's border.
    CRect GetBarFrame() const override;
    // Draws what an empty edit shows in `area` (its one line, or the text area of a multi-line edit).
    virtual void DrawEmpty(SRenderTarget&, const CRect& /*area*/) {}

    // The rectangle of the one line of text of a one-line edit.
    CRect LineRect() const;

private:
    bool IsLabel() const;
    bool HandleShortcut(UINT key, bool shift);
    void MoveCaretByKey(UINT key, bool ctrl, bool shift);
    // After the buffer changed (`changed`) or only its caret moved.
    void AfterEdit(bool changed);
    // Takes the input method's composition from the window's input context.
    void ReadComposition();
    void ScrollToCaret();
    // A multi-line edit shows its bar while the text is taller than the edit.
    void UpdateScrollBar();
    // The input method's windows go just below the caret.
    void PlaceInputMethod();
    void RestartBlink();

    // Where the text is laid out: the line of a one-line edit, the content less the bar else.
    CRect TextArea() const;
    // The text as laid out, with the composition at the caret when `composing`.
    TextFlow Flow(bool composing) const;
    // The top left of the laid-out text, scrolled.
    CPoint Origin() const;
    // An index of the text, in the text shown with the composition.
    std::size_t Shown(std::size_t index) const;
    std::size_t IndexAt(CPoint point) const;
    // The top of the first line of the flow that starts at `y` or below.
    static int LineTopFrom(const TextFlow& flow, int y);
    // The caret, at the end of its line when End put it where the line wraps.
    CRect CaretAt(std::size_t index) const;
    bool Trailing() const { return trailing_at_ == buffer_.Caret() && composition_.empty(); }

    SEditBuffer buffer_;
    std::wstring shown_;        // the text with the composition
    std::wstring composition_;  // what the input method is composing
    std::size_t composition_caret_ = 0;
    bool read_only_ = false;
    bool want_return_ = false;
    bool vertical_bar_ = false;
    std::size_t trailing_at_ = std::wstring::npos;  // where End left the caret at a wrapped line's end
    CPoint scroll_;  // pixels scrolled out at the left (one line) or the top (many)
    bool caret_shown_ = false;
    bool selecting_ = false;
};

}  // namespace SOUI
