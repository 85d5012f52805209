/*
 * Holds an edit's text with a caret and an anchor, and applies changes to it. An insertion is
 * first filtered by Admit; a change that will happen is then recorded by Remember before Replace
 * alters the text, so each snapshot shows the state to go back to. Undo and redo are the same Step
 * with the two stacks swapped. Both positions stay within the text, because the setters clamp them
 * and Replace puts them after the new text.
 */
#include "platform/soui/edit_buffer.h"

#include <algorithm>
#include <cwctype>

namespace SOUI {

namespace {

enum class CharKind { kSpace, kWord, kIdeograph, kPunctuation };

// The order of the tests matters: ideographs are picked out before the word test, which takes in
// every remaining character above 0x7F, whatever the locale's iswalnum says.
CharKind KindOf(wchar_t c) {
    if (std::iswspace(static_cast<wint_t>(c))) return CharKind::kSpace;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
        return CharKind::kIdeograph;
    if (std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c > 0x7F) return CharKind::kWord;
    return CharKind::kPunctuation;
}

}  // namespace

void SEditBuffer::SetText(std::wstring_view text) {
    text_ = std::wstring(max_length_ ? text.substr(0, max_length_) : text);
    caret_ = anchor_ = 0;
    undo_.clear();
    redo_.clear();
    typing_run_ = false;
}

void SEditBuffer::MoveCaret(std::size_t position, bool extend) {
    caret_ = std::min(position, text_.size());
    if (!extend) anchor_ = caret_;
    typing_run_ = false;
}

void SEditBuffer::SelectAll() { SetSelection(0, text_.size()); }

void SEditBuffer::SetSelection(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
    typing_run_ = false;
}

std::wstring SEditBuffer::Admit(std::wstring_view text) const {
    std::wstring admitted;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (!multi_line_) break;
            // A "\r\n" pair is consumed as one break. With digits only, the break is dropped but
            // the text after it is still read.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            if (!digits_only_) admitted += L'\n';
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;
        if (digits_only_ && (c < L'0' || c > L'9')) continue;
        admitted += c;
    }
    if (max_length_) {
        // The selection is about to be replaced, so its length counts as room: "abcde" with 1 to 3
        // selected and a maximum of 5 keeps 3 characters and admits 2. The comparison below
        // prevents unsigned wrap-around when the kept text is already over the limit.
        const std::size_t kept = text_.size() - (SelEnd() - SelStart());
        admitted.resize(std::min(admitted.size(), max_length_ > kept ? max_length_ - kept : 0));
    }
    return admitted;
}

void SEditBuffer::Remember(bool typing) {
    // Only the first character of a typed run stores a snapshot; later ones join it until a caret
    // move, another kind of change or an undo ends the run. Beyond kUndoDepth the oldest step is
    // lost.
    if (!(typing && typing_run_)) {
        undo_.push_back({text_, caret_, anchor_});
        if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
    }
    redo_.clear();
    typing_run_ = typing;
}

void SEditBuffer::Replace(std::size_t start, std::size_t end, std::wstring_view with) {
    text_.replace(start, end - start, with);
    caret_ = anchor_ = start + with.size();
}

bool SEditBuffer::Insert(std::wstring_view text, bool typing) {
    const std::wstring admitted = Admit(text);
    // Refused input leaves the selection alone, whereas an empty `text` with a selection goes on
    // and deletes it.
    if (admitted.empty() && (!text.empty() || !HasSelection())) return false;
    Remember(typing);
    Replace(SelStart(), SelEnd(), admitted);
    return true;
}

bool SEditBuffer::DeleteBackward() {
    if (!HasSelection() && caret_ == 0) return false;
    Remember(false);
    if (HasSelection())
        Replace(SelStart(), SelEnd(), L"");
    else
        Replace(caret_ - 1, caret_, L"");
    return true;
}

bool SEditBuffer::DeleteForward() {
    if (!HasSelection() && caret_ == text_.size()) return false;
    Remember(false);
    if (HasSelection())
        Replace(SelStart(), SelEnd(), L"");
    else
        Replace(caret_, caret_ + 1, L"");
    return true;
}

bool SEditBuffer::Undo() { return Step(undo_, redo_); }
bool SEditBuffer::Redo() { return Step(redo_, undo_); }

bool SEditBuffer::Step(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    if (from.empty()) return false;
    to.push_back({text_, caret_, anchor_});
    Snapshot back = std::move(from.back());
    from.pop_back();
    text_ = std::move(back.text);
    caret_ = back.caret;
    anchor_ = back.anchor;
    // Typing after an undo or redo must store a snapshot of its own rather than join the earlier
    // run.
    typing_run_ = false;
    return true;
}

// Spaces before the position are skipped first, then one run of a single kind: from 6 in "open
// drawing" the two spaces and "open" are passed, giving 0.
std::size_t SEditBuffer::WordLeft(std::size_t position) const {
    position = std::min(position, text_.size());
    while (position > 0 && KindOf(text_[position - 1]) == CharKind::kSpace) --position;
    if (position == 0) return 0;
    const CharKind kind = KindOf(text_[position - 1]);
    if (kind == CharKind::kIdeograph) return position - 1;
    while (position > 0 && KindOf(text_[position - 1]) == kind) --position;
    return position;
}

std::size_t SEditBuffer::WordRight(std::size_t position) const {
    position = std::min(position, text_.size());
    while (position < text_.size() && KindOf(text_[position]) == CharKind::kSpace) ++position;
    if (position == text_.size()) return position;
    const CharKind kind = KindOf(text_[position]);
    if (kind == CharKind::kIdeograph) return position + 1;
    while (position < text_.size() && KindOf(text_[position]) == kind) ++position;
    return position;
}

}  // namespace SOUI
