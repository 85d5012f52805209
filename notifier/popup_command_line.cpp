#include "notifier/popup_command_line.h"

namespace {

// A value such as "-5" or "3D.dwg" begins with a number; a word or a path does not.
bool StartsWithNumber(const std::wstring& argument) {
    std::wistringstream stream(argument);
    stream.imbue(std::locale::classic());
    double number = 0;
    stream >> number;
    return !stream.fail() && !stream.bad();
}

bool IsValue(const std::wstring& argument) {
    return StartsWithNumber(argument) || argument.empty() || argument.front() != L'-';
}

// A name made only of '-' keeps them, so that "-" can be an option of its own.
std::wstring StripDashes(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L'-');
    return std::wstring(first == std::wstring_view::npos ? text : text.substr(first));
}

}  // namespace

void CPopupCommandLine::Parse(int count, const wchar_t* const* arguments) {
    raw_.clear();
    options_.clear();
    flags_.clear();
    positionals_.clear();
    for (int n = 0; n < count; ++n) raw_.emplace_back(arguments[n] ? arguments[n] : L"");

    for (size_t n = 0; n < raw_.size(); ++n) {
        const std::wstring& argument = raw_[n];
        if (IsValue(argument)) {
            positionals_.push_back(argument);
            continue;
        }
        std::wstring name = StripDashes(argument);
        if (const size_t equals = name.find(L'='); equals != std::wstring::npos) {
            options_.emplace(name.substr(0, equals), name.substr(equals + 1));
        } else if (n + 1 < raw_.size() && IsValue(raw_[n + 1])) {
            options_.emplace(std::move(name), raw_[n + 1]);
            ++n;
        } else {
            flags_.insert(std::move(name));
        }
    }
}

std::wistringstream CPopupCommandLine::GetOptionValue(std::wstring_view name) const {
    if (auto text = GetOptionText(name)) return std::wistringstream(*text);
    std::wistringstream absent;
    absent.setstate(std::ios::failbit);
    return absent;
}

std::optional<std::wstring> CPopupCommandLine::GetOptionText(std::wstring_view name) const {
    const std::wstring key = StripDashes(name);
    // The first of repeated options wins.
    const auto found = options_.lower_bound(key);
    if (found == options_.end() || found->first != key) return std::nullopt;
    return found->second;
}

CPopupCommandLine& PopupCommandLine() {
    static CPopupCommandLine commandLine;
    return commandLine;
}
