/*
 * Trims, splits, replaces and changes the case of text. The narrow trimming forms convert Acsi to
 * wide text, run the wide form and convert back, while the narrow case change walks the bytes
 * directly. Splitting appends to the caller's vector, and ReplaceAll and ReplaceAllFromStart edit
 * the caller's string in place; the other editing functions return a new string.
 */
#include "foundation/text_edit.h"

#include <cwctype>
#include <locale.h>

#include "foundation/text_conversion.h"

std::wstring TrimChars(const std::wstring& text, std::wstring_view set) {
    if (text.empty() || set.empty()) return text;
    const size_t first = text.find_first_not_of(set);
    if (first == std::wstring::npos) return {};
    // A character outside the set exists at this point, so last is valid and not before first. For
    // "--x-y--" and "-", first is 2 and last is 4, which leaves the three characters "x-y".
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::wstring TrimWhitespace(const std::wstring& text) {
    // One pass per character, so a blank uncovered by a later pass stays.
    return TrimChars(TrimChars(TrimChars(TrimChars(text, L" "), L"\t"), L"\r"), L"\n");
}

// Trimming wide text keeps double-byte characters whole; on raw bytes, a second byte such as 0x41
// could be mistaken for a letter in the set. The conversion also ends the text at its first NUL.
std::string TrimWhitespaceA(const std::string& acsi) { return W2Acsi(TrimWhitespace(Acsi2W(acsi))); }

std::string TrimCharsA(const std::string& acsi, const std::string& set) {
    return W2Acsi(TrimChars(Acsi2W(acsi), Acsi2W(set)));
}

void SplitText(const std::wstring& text, std::wstring_view separator, std::vector<std::wstring>& pieces,
               bool trimEach) {
    auto add = [&](std::wstring piece) { pieces.push_back(trimEach ? TrimWhitespace(piece) : std::move(piece)); };
    if (separator.empty()) {
        if (!text.empty()) add(text);
        return;
    }
    size_t start = 0;
    size_t found = text.find_first_of(separator, start);
    while (found != std::wstring::npos) {
        add(text.substr(start, found - start));
        // Any one character of separator ends a piece, but the whole separator length is skipped.
        // "ab;cd" with ";x" matches at 2 and resumes at 4, giving "ab" and "d".
        start = found + separator.size();
        if (start >= text.size()) return;
        found = text.find_first_of(separator, start);
    }
    if (start < text.size()) add(text.substr(start));
}

void SplitIntoChunks(const std::wstring& text, size_t length, std::vector<std::wstring>& chunks) {
    // A zero length would keep the loop below from advancing. Empty text also ends up here for any
    // length and yields one empty chunk, whereas SplitText adds nothing for it.
    if (length == 0 || text.size() < length) {
        chunks.push_back(text);
        return;
    }
    for (size_t pos = 0; pos < text.size(); pos += length) chunks.push_back(text.substr(pos, length));
}

std::wstring ReplaceFirst(const std::wstring& text, std::wstring_view searched, std::wstring_view replacement) {
    if (text.empty() || searched.empty()) return text;
    std::wstring out = text;
    const size_t pos = out.find(searched);
    if (pos != std::wstring::npos) out.replace(pos, searched.size(), replacement);
    return out;
}

std::wstring& ReplaceAll(std::wstring& text, std::wstring_view searched, std::wstring_view replacement) {
    if (searched.empty()) return text;
    // Resuming behind the inserted text lets "aaa" with "a" to "aa" match at 0, 2 and 4 and end as
    // six letters. Neither view may point into text, because replace can move or overwrite its
    // characters.
    for (size_t pos = text.find(searched); pos != std::wstring::npos;
         pos = text.find(searched, pos + replacement.size())) {
        text.replace(pos, searched.size(), replacement);
    }
    return text;
}

void ReplaceAllFromStart(std::wstring& text, std::wstring_view searched, std::wstring_view replacement) {
    // A replacement that holds the searched text would never finish.
    if (searched.empty() || replacement.find(searched) != std::wstring_view::npos) return;
    // Each search restarts at 0, so matches formed by a replacement count too: with "ab" to "b",
    // "aaab" becomes "aab", "ab" and then "b".
    for (size_t pos = text.find(searched); pos != std::wstring::npos; pos = text.find(searched)) {
        text.replace(pos, searched.size(), replacement);
    }
}

bool ContainsWhitespace(std::wstring_view text) { return text.find_first_of(L"\n\r \t") != std::wstring_view::npos; }

std::string ChangeCaseA(const std::string& acsi, bool toLower) {
    // Only ASCII letters change; both bytes of a double-byte character are left alone.
    std::string out = acsi;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81 && c <= 0xFE) {
            // Together with the loop's own step this skips the second byte. A lead byte at the
            // very end just moves i past the size and ends the loop.
            ++i;
        } else if (toLower && c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (!toLower && c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        }
    }
    return out;
}

std::wstring ChangeCaseW(const std::wstring& text, bool toLower) {
    // Created once and kept for the life of the process. If the system lacks this locale the
    // handle is null, and the loop then changes only characters below U+0080.
    static const locale_t unicodeLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::wstring out = text;
    // Each character maps to exactly one character, so the length never changes.
    for (wchar_t& c : out) {
        if (unicodeLocale) {
            c = static_cast<wchar_t>(toLower ? towlower_l(c, unicodeLocale) : towupper_l(c, unicodeLocale));
        } else if (c < 0x80) {
            c = static_cast<wchar_t>(toLower ? std::towlower(c) : std::towupper(c));
        }
    }
    return out;
}
