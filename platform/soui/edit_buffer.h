#pragma once
// The text of an edit and what typing does to it: a caret and a selection anchor, insertion
// that keeps to the edit's limits (one line or many, digits only, a maximum length in characters),
// deletion, word steps, and undo/redo where a run of typed characters is one step.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SOUI {

class SEditBuffer {
public:
    const std::wstring& Text() const { return text_; }
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelStart() const { return std::min(caret_, anchor_); }
    std::size_t SelEnd() const { return std::max(caret_, anchor_); }
    bool HasSelection() const { return caret_ != anchor_; }
    std::wstring SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

    // 0: no limit. Text already longer stays as it is.
    void SetMaxLength(std::size_t max_length) { max_length_ = max_length; }
    std::size_t GetMaxLength() const { return max_length_; }
    void SetDigitsOnly(bool digits_only) { digits_only_ = digits_only; }
    bool IsDigitsOnly() const { return digits_only_; }
    // Line breaks are let in (as "\n", whatever the text used) instead of ending what is inserted.
    void SetMultiLine(bool multi_line) { multi_line_ = multi_line; }

    // Replaces the whole text (cut to the maximum length); the caret goes to the start and the
    // undo history is dropped.
    void SetText(std::wstring_view text);
    // The caret moves to `position` (clamped); with `extend` the anchor stays, else it follows.
    void MoveCaret(std::size_t position, bool extend);
    void SelectAll();
    // Sets the anchor and the caret (clamped).
    void SetSelection(std::size_t anchor, std::size_t caret);

    // Replaces the selection with what of `text` the limits let in: the first line only (unless
    // multi-line), digits
    // only when so limited, as many characters as the maximum length leaves room for; control
    // characters never. False, with nothing changed, when none of a non-empty `text` fits.
    // `typing` joins a run of typed characters into one undo step.
    bool Insert(std::wstring_view text, bool typing = false);
    // The selection, or the character before (after) the caret; false when there is nothing.
    bool DeleteBackward();
    bool DeleteForward();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();

    // The start of the word before `position`, and the end of the word after it; Chinese
    // characters are words of their own.
    std::size_t WordLeft(std::size_t position) const;
    std::size_t WordRight(std::size_t position) const;

private:
    struct Snapshot {
        std::wstring text;
        std::size_t caret;
        std::size_t anchor;
    };
    static constexpr std::size_t kUndoDepth = 100;
    std::wstring Admit(std::wstring_view text) const;
    void Remember(bool typing);
    void Replace(std::size_t start, std::size_t end, std::wstring_view with);
    // Takes the newest snapshot of `from` back, keeping the present one in `to`.
    bool Step(std::vector<Snapshot>& from, std::vector<Snapshot>& to);

    std::wstring text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t max_length_ = 0;
    bool digits_only_ = false;
    bool multi_line_ = false;
    bool typing_run_ = false;  // the last change was typed and the caret has not moved since
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
};

}  // namespace SOUI
