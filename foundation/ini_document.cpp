#include "foundation/ini_document.h"

#include "foundation/text_conversion.h"
#include "foundation/text_edit.h"

namespace velmora::ini {
namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr const wchar_t* kBlanks = L" \t\r\n";

std::wstring Trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    return std::wstring(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return ChangeCaseW(Trim(a), true) == ChangeCaseW(Trim(b), true);
}

}  // namespace

IniDocument IniDocument::FromBytes(std::string_view bytes) {
    IniDocument document;
    std::wstring text;
    if (bytes.empty() || bytes.substr(0, 2) == kUtf16Bom) {
        text = Utf16LeToW(bytes.substr(std::min<size_t>(2, bytes.size())));
    } else {
        document.encoding_ = Encoding::CodePage936;
        // Decoded piecewise: the system code page conversion stops at NUL bytes.
        for (size_t start = 0; start <= bytes.size();) {
            const size_t nul = std::min(bytes.find('\0', start), bytes.size());
            text += Acsi2W(bytes.substr(start, nul - start));
            start = nul + 1;
        }
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        document.lines_.push_back(std::move(line));
        start = end + 1;
    }
    return document;
}

std::string IniDocument::ToBytes() const {
    std::wstring text;
    for (const auto& line : lines_) text += line + L"\r\n";
    if (encoding_ == Encoding::Utf16Le) return std::string(kUtf16Bom) + WToUtf16Le(text);
    return W2Acsi(text);
}

std::optional<std::wstring> IniDocument::SectionName(const std::wstring& line) {
    const size_t open = line.find_first_not_of(kBlanks);
    if (open == std::wstring::npos || line[open] != L'[') return std::nullopt;
    const size_t close = line.find(L']', open);
    return Trim(
        std::wstring_view(line).substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1));
}

std::optional<IniDocument::KeyLine> IniDocument::ParseKeyLine(const std::wstring& line) {
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::wstring::npos || line[first] == L';') return std::nullopt;
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return std::nullopt;
    return KeyLine{Trim(std::wstring_view(line).substr(0, equals)), Trim(std::wstring_view(line).substr(equals + 1))};
}

bool IniDocument::FindSection(std::wstring_view section, size_t& begin, size_t& end) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !SameName(*name, section)) continue;
        begin = i + 1;
        end = begin;
        while (end < lines_.size() && !SectionName(lines_[end])) ++end;
        return true;
    }
    return false;
}

std::optional<std::wstring> IniDocument::Get(std::wstring_view section, std::wstring_view key) const {
    size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) return std::nullopt;
    for (size_t i = begin; i < end; ++i) {
        const auto line = ParseKeyLine(lines_[i]);
        if (!line || !SameName(line->key, key)) continue;
        std::wstring value = line->value;
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

void IniDocument::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) {
        lines_.push_back(L"[" + Trim(section) + L"]");
        lines_.push_back(Trim(key) + L"=" + std::wstring(value));
        return;
    }
    size_t insertAt = begin;
    for (size_t i = begin; i < end; ++i) {
        const auto line = ParseKeyLine(lines_[i]);
        if (line && SameName(line->key, key)) {
            lines_[i] = line->key + L"=" + std::wstring(value);
            return;
        }
        if (lines_[i].find_first_not_of(kBlanks) != std::wstring::npos) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Trim(key) + L"=" + std::wstring(value));
}

}  // namespace velmora::ini
