// The readable text of a multi-line text: what is left of its contents once the inline codes
// (fonts, heights, colours, alignment, underline and the like) are taken out.

#include "platform/drawingsdk/db/db_texts.h"

namespace {

bool TakesArgument(wchar_t code) {
    switch (code) {
        case L'A':
        case L'C':
        case L'c':
        case L'F':
        case L'f':
        case L'H':
        case L'Q':
        case L'T':
        case L'W':
        case L'p': return true;
        default: return false;
    }
}

bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// A stack "top/bottom", "top#bottom" or "top^bottom" up to its ';'; returns the index after it.
size_t AppendStack(const std::wstring& s, size_t i, std::wstring& out) {
    for (; i < s.size() && s[i] != L';'; ++i) {
        if (s[i] == L'\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == L'#') {
            out += L'/';
        } else if (s[i] != L'^') {
            out += s[i];
        }
    }
    return i < s.size() ? i + 1 : i;
}

}  // namespace

OdString OdDbMText::text() const {
    const std::wstring& s = m_contents.str();
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const wchar_t c = s[i];
        if (c == L'{' || c == L'}') {
            ++i;
            continue;
        }
        if (c != L'\\' || i + 1 >= s.size()) {
            out += c;
            ++i;
            continue;
        }
        const wchar_t code = s[i + 1];
        i += 2;
        if (code == L'P' || code == L'N' || code == L'X') {
            out += L'\n';
        } else if (code == L'~') {
            out += L' ';
        } else if (code == L'S') {
            i = AppendStack(s, i, out);
        } else if (TakesArgument(code)) {
            while (i < s.size() && s[i] != L';') ++i;
            if (i < s.size()) ++i;
        } else if (code == L'U' && i + 5 <= s.size() && s[i] == L'+' && IsHexDigit(s[i + 1]) && IsHexDigit(s[i + 2]) &&
                   IsHexDigit(s[i + 3]) && IsHexDigit(s[i + 4])) {
            out += static_cast<wchar_t>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
            i += 5;
        } else if (code == L'L' || code == L'l' || code == L'O' || code == L'o' || code == L'K' || code == L'k') {
            // underline, overline and strike-through switches
        } else {
            out += code;  // \\ \{ \} and anything unknown stand for the character itself
        }
    }
    return OdString(std::move(out));
}
