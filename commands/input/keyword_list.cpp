/*
 * Turns a keywords string into entries and looks a typed answer up among them.
 * KeywordList::parse() walks the string once with Reader, first building an entry per local word,
 * then overwriting global names by position. find() asks the entries in turn through
 * KeywordEntry::matches(), which folds case and compares leading parts; check() turns a hit into
 * an exception. The abbreviation starts of an entry come from FirstCapitalIndex().
 */
#include "commands/input/keyword_list.h"

#include <unicode/unistr.h>

#include <algorithm>

#include "platform/drawingsdk/ed/ed_input_errors.h"
#include "platform/drawingsdk/rx/od_error.h"

namespace {

constexpr wchar_t kBlank = L' ';

// Full Unicode case folding, so that answers in any script match as typed.
icu::UnicodeString Folded(std::wstring_view text) {
    // fromUTF32 takes 32-bit units, so the cast relies on wchar_t being that wide.
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    return unicode.foldCase();
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) { return Folded(a) == Folded(b); }

// At most n characters of the form from position `from`, compared with the answer.
bool MatchesPart(const std::wstring& form, size_t from, const std::wstring& answer) {
    if (from > form.size()) return false;
    // substr stops at the end of the form, so the longer answer yess is compared with Yes and
    // fails.
    return EqualIgnoringCase(std::wstring_view(form).substr(from, answer.size()), answer);
}

// Keeps a reference to the string, which must outlive the reader. Test atEnd() before calling
// peek().
class Reader {
public:
    explicit Reader(const std::wstring& text) : text_(text) {}
    bool atEnd() const { return at_ >= text_.size(); }
    wchar_t peek() const { return text_[at_]; }
    void step() { ++at_; }
    void skipBlanks() {
        while (!atEnd() && peek() == kBlank) ++at_;
    }
    // A word up to a blank, a comma or the end; true when a comma ended it (the comma is taken).
    std::wstring word(bool& endedAtComma) {
        const size_t start = at_;
        while (!atEnd() && peek() != kBlank && peek() != L',') ++at_;
        std::wstring result = text_.substr(start, at_ - start);
        endedAtComma = !atEnd() && peek() == L',';
        if (endedAtComma) ++at_;
        return result;
    }

private:
    const std::wstring& text_;
    size_t at_ = 0;
};

}  // namespace

int FirstCapitalIndex(const OdString& text) {
    const std::wstring& original = text.str();
    const std::wstring lower = text.makeLower().str();
    const auto difference = std::mismatch(original.begin(), original.end(), lower.begin(), lower.end());
    // A leading capital also gives 0; matches() skips that start because comparing from position 0
    // already covers it.
    if (difference.first == original.end()) return 0;
    return static_cast<int>(difference.first - original.begin());
}

OdString PromptKeywordItem(const OdString& prompt, int n) {
    const std::wstring& text = prompt.str();
    const size_t bracket = text.find(L'[');
    if (bracket == std::wstring::npos || bracket == 0) return OdString();
    size_t start = bracket + 1;
    for (int item = 0;; ++item) {
        size_t end = text.find(L'/', start);
        // The last item has no slash after it and ends at the bracket: in Pick [Left/Right], item
        // 1 runs from 11 to 16.
        if (end == std::wstring::npos) end = text.find(L']', start);
        if (end == std::wstring::npos) return OdString();
        if (item == n) return OdString(text.substr(start, end - start));
        start = end + 1;
    }
}

bool KeywordEntry::matches(const OdString& answer) const {
    const std::wstring& typed = answer.str();
    if (MatchesPart(localKeyword.str(), 0, typed)) return true;
    if (localAbbreviationStart != 0 && MatchesPart(localKeyword.str(), localAbbreviationStart, typed)) return true;
    if (MatchesPart(alternateForm.str(), 0, typed)) return true;
    return alternateAbbreviationStart != 0 && MatchesPart(alternateForm.str(), alternateAbbreviationStart, typed);
}

void KeywordList::parse(const OdString& keywords) {
    entries_.clear();
    Reader reader(keywords.str());
    bool endedAtComma = false;
    while (true) {
        reader.skipBlanks();
        if (reader.atEnd()) return;
        // An underscore switches to the global words only at the start of a word, so my_name stays
        // one keyword.
        if (reader.peek() == L'_') {
            reader.step();
            break;
        }
        KeywordEntry entry;
        entry.localKeyword = reader.word(endedAtComma);
        // Stays in force when the global part is absent or too short, as for B in A B _X.
        entry.globalKeyword = entry.localKeyword;
        entry.localAbbreviationStart = FirstCapitalIndex(entry.localKeyword);
        if (endedAtComma) {
            reader.skipBlanks();
            // In a,,b this reads an empty word and takes the second comma, leaving b to start its
            // own entry.
            entry.alternateForm = reader.word(endedAtComma);
            entry.alternateAbbreviationStart = FirstCapitalIndex(entry.alternateForm);
        }
        entries_.push_back(std::move(entry));
    }
    for (size_t index = 0; !reader.atEnd() && index < entries_.size(); ++index) {
        reader.skipBlanks();
        if (reader.atEnd()) return;
        entries_[index].globalKeyword = reader.word(endedAtComma);
        if (endedAtComma) {
            reader.skipBlanks();
            // Global words have no alternate form; the part after the comma is read to keep the
            // positions in step.
            reader.word(endedAtComma);
        }
    }
}

int KeywordList::find(const OdString& answer) const {
    // An empty answer would otherwise match the first entry, as it leads every form.
    if (answer.isEmpty()) return -1;
    for (size_t index = 0; index < entries_.size(); ++index)
        if (entries_[index].matches(answer)) return static_cast<int>(index);
    return -1;
}

void KeywordList::check(const OdString& answer) const {
    const int index = find(answer);
    if (index >= 0) throw OdEdKeyword(index, entries_[index].globalKeyword);
}

const KeywordEntry& KeywordList::at(int index) const {
    if (index < 0 || index >= size()) throw OdError_InvalidIndex();
    return entries_[index];
}
