#include "foundation/ini_document.h"

#include "foundation/text_conversion.h"
#include "foundation/text_edit.h"

namespace velmora::ini {
namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr const wchar_t* kBlanks = L" \t\r\n";
constexpr std::string_view kLineEnd8 = "\r\n";
constexpr std::string_view kLineEnd16 = std::string_view("\r\0\n\0", 4);
constexpr char kStrayByteCompletion = '\xD8';

std::wstring Trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    return std::wstring(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return ChangeCaseW(Trim(a), true) == ChangeCaseW(Trim(b), true);
}

// Whether the code unit of `unit` bytes at `at` is `c`.
bool UnitIs(std::string_view bytes, size_t at, size_t unit, char c) {
    return bytes[at] == c && (unit == 1 || bytes[at + 1] == '\0');
}

}  // namespace

IniDocument IniDocument::FromBytes(std::string_view bytes) {
    IniDocument document;
    if (!bytes.empty() && bytes.substr(0, 2) != kUtf16Bom) document.encoding_ = Encoding::CodePage936;
    const size_t unit = document.encoding_ == Encoding::Utf16Le ? 2 : 1;
    std::string_view body = bytes.substr(std::min<size_t>(unit == 2 ? 2 : 0, bytes.size()));
    // Lines split at code units, so a byte 0x0A inside a UTF-16 unit never ends a line (nor
    // inside a double-byte character of code page 936, whose trailing bytes are above 0x3F).
    size_t start = 0;
    while (start < body.size()) {
        size_t end = start;
        while (end + unit <= body.size() && !UnitIs(body, end, unit, '\n')) end += unit;
        if (end + unit > body.size()) end = body.size();
        Line line;
        size_t content = end;
        if (end < body.size()) {
            if (content >= start + unit && UnitIs(body, content - unit, unit, '\r')) content -= unit;
            line.ending = std::string(body.substr(content, end + unit - content));
        }
        line.bytes = std::string(body.substr(start, content - start));
        line.text = document.Decode(line.bytes);
        document.lines_.push_back(std::move(line));
        start = end + unit;
    }
    return document;
}

namespace {

// Converts the text between NULs one piece at a time and keeps each NUL: the system code page
// conversions stop at the first one.
template <class Out, class In, class Convert>
Out ConvertAroundNuls(In text, Convert convert) {
    Out out;
    for (size_t start = 0; start <= text.size();) {
        const size_t nul = std::min(text.find(typename In::value_type{}, start), text.size());
        out += convert(text.substr(start, nul - start));
        if (nul < text.size()) out += typename Out::value_type{};
        start = nul + 1;
    }
    return out;
}

}  // namespace

std::wstring IniDocument::Decode(std::string_view bytes) const {
    if (encoding_ == Encoding::Utf16Le) return Utf16LeToW(bytes);
    return ConvertAroundNuls<std::wstring>(bytes, [](std::string_view piece) { return Acsi2W(piece); });
}

std::string IniDocument::Encode(std::wstring_view text) const {
    if (encoding_ == Encoding::Utf16Le) return WToUtf16Le(text);
    return ConvertAroundNuls<std::string>(text, [](std::wstring_view piece) { return W2Acsi(piece); });
}

std::string IniDocument::ToBytes() const {
    std::string bytes = encoding_ == Encoding::Utf16Le ? std::string(kUtf16Bom) : std::string();
    const std::string_view lineEnd = encoding_ == Encoding::Utf16Le ? kLineEnd16 : kLineEnd8;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        bytes += line.changed ? Encode(line.text) : line.bytes;
        const bool followed = !line.ending.empty() || line.changed || i + 1 < lines_.size();
        // A UTF-16 file that ends inside a code unit keeps its stray byte, completed once something
        // follows it, so that what follows stays readable. The completing byte makes the unit a
        // high surrogate, which the line end after it leaves unpaired: the unit still reads as the
        // replacement character the stray byte read as, and never as a bracket or an equals sign
        // that would move the lines after it into another section or key.
        if (encoding_ == Encoding::Utf16Le && bytes.size() % 2 == 1 && followed) bytes += kStrayByteCompletion;
        // A line written here, or one that a line now follows, needs an end of its own.
        if (!line.ending.empty()) {
            bytes += line.ending;
        } else if (line.changed || i + 1 < lines_.size()) {
            bytes += lineEnd;
        }
    }
    return bytes;
}

IniDocument::Line IniDocument::NewLine(std::wstring text) {
    Line line;
    line.text = std::move(text);
    line.changed = true;
    return line;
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
        const auto name = SectionName(lines_[i].text);
        if (!name || !SameName(*name, section)) continue;
        begin = i + 1;
        end = begin;
        while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
        return true;
    }
    return false;
}

std::optional<std::wstring> IniDocument::Get(std::wstring_view section, std::wstring_view key) const {
    size_t begin = 0, end = 0;
    if (!FindSection(section, begin, end)) return std::nullopt;
    for (size_t i = begin; i < end; ++i) {
        const auto line = ParseKeyLine(lines_[i].text);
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
        lines_.push_back(NewLine(L"[" + Trim(section) + L"]"));
        lines_.push_back(NewLine(Trim(key) + L"=" + std::wstring(value)));
        return;
    }
    size_t insertAt = begin;
    for (size_t i = begin; i < end; ++i) {
        const auto line = ParseKeyLine(lines_[i].text);
        if (line && SameName(line->key, key)) {
            lines_[i].text = line->key + L"=" + std::wstring(value);
            lines_[i].changed = true;
            return;
        }
        if (lines_[i].text.find_first_not_of(kBlanks) != std::wstring::npos) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  NewLine(Trim(key) + L"=" + std::wstring(value)));
}

}  // namespace velmora::ini
