#include "foundation/cmd_line_parse.h"

#include <cwctype>

namespace {

// Group 1: the key (a slash and non-blank characters up to the equals sign); group 2: a quoted
// value (backslash escapes as in the Windows argument rules) or a run of non-blank characters.
constexpr const wchar_t* kOptionPattern = LR"((/[^\s="]+)\s*=("(?:[^"\\]|\\.)*"|\S*))";

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring StripQuotes(const std::wstring& value) {
    const size_t first = value.find_first_not_of(L'"');
    if (first == std::wstring::npos) return {};
    return value.substr(first, value.find_last_not_of(L'"') - first + 1);
}

// Reads a value quoted by QuoteValue; false when the text is not one quoted value.
bool Unquote(const std::wstring& value, std::wstring& out) {
    if (value.size() < 2 || value.front() != L'"') return false;
    std::wstring text;
    size_t i = 1;
    while (i < value.size()) {
        size_t slashes = 0;
        while (i < value.size() && value[i] == L'\\') {
            ++slashes;
            ++i;
        }
        if (i < value.size() && value[i] == L'"') {
            text.append(slashes / 2, L'\\');
            if (slashes % 2 == 0) {
                if (i + 1 != value.size()) return false;  // the closing quote must end the value
                out = text;
                return true;
            }
            text += L'"';
            ++i;
        } else {
            text.append(slashes, L'\\');
            if (i < value.size()) text += value[i++];
        }
    }
    return false;
}

// The value a stored option stands for: a quoted value read back, or the text without its
// outer quotes.
std::wstring LogicalValue(const std::wstring& stored) {
    std::wstring value;
    return Unquote(stored, value) ? value : StripQuotes(stored);
}

// The Windows argument rules: backslashes are literal unless they precede a quote.
std::wstring QuoteValue(const std::wstring& value) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : value) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        if (c == L'"') {
            out.append(slashes * 2 + 1, L'\\');
        } else {
            out.append(slashes, L'\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

CCmdLineParse::CCmdLineParse(int argc, const wchar_t* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine_ += L' ';
        const std::wstring argument = argv[i] ? argv[i] : L"";
        // An option's value arrives unquoted; quoted again, blanks and quotes in it stay inside.
        const size_t equals = argument.find(L'=');
        const bool option = argument.size() > 1 && argument[0] == L'/' && equals != std::wstring::npos &&
                            argument.find_first_of(L" \t\"") > equals;
        const std::wstring value = option ? argument.substr(equals + 1) : std::wstring();
        if (option && value.find_first_of(L" \t\r\n\"") != std::wstring::npos) {
            commandLine_ += argument.substr(0, equals + 1) + QuoteValue(value);
        } else {
            commandLine_ += argument;
        }
    }
}

bool CCmdLineParse::Parse() { return Parse(commandLine_.c_str()); }

bool CCmdLineParse::Parse(const wchar_t* commandLine) {
    options_.clear();
    const std::wstring text = commandLine ? commandLine : L"";
    std::vector<std::vector<std::wstring>> matches;
    if (!matcher_.fetchAll(matches, kOptionPattern, text)) {
        SetErr(L"Err:无法解析命令行参数\r\n%s", text.c_str());
        return false;
    }
    for (const auto& match : matches) {
        if (match.size() != 3) {
            SetErr(L"Err:参数有异常\r\n%s", match.empty() ? L"" : match[0].c_str());
            return false;
        }
        options_[Lower(match[1])] = match[2];
    }
    return true;
}

bool CCmdLineParse::GetParam(const std::wstring& key, std::wstring& value) const {
    if (key.empty()) return false;
    const auto found = options_.find(Lower(key));
    if (found == options_.end()) return false;
    value = LogicalValue(found->second);
    return true;
}

std::wstring CCmdLineParse::GetParam(const std::wstring& key) const {
    std::wstring value;
    return GetParam(key, value) ? value : std::wstring();
}

void CCmdLineParse::SetParam(const std::wstring& key, const std::wstring& value) { options_[key] = value; }

void CCmdLineParse::ToCmdLine(std::wstring& commandLine) const { commandLine = ToCmdLine(); }

std::wstring CCmdLineParse::ToCmdLine() const {
    std::wstring out;
    for (const auto& [key, value] : options_) {
        if (!out.empty()) out += L' ';
        out += key + L"=" + QuoteValue(LogicalValue(value));
    }
    return out;
}
