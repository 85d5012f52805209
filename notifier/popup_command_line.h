#pragma once
// The popup's command line: named options with values, flags without one, and positional
// arguments. The popup is fed by its command line alone, so this parser is its only input.

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class CPopupCommandLine {
public:
    // Replaces everything from an earlier parse. The first argument (the program path) is
    // classified like the others.
    void Parse(int count, const wchar_t* const* arguments);

    // A stream over the first value of the option; empty and failed when the option is absent.
    // Leading '-' of the name are ignored, so "tr", "-tr" and "--tr" ask for the same option.
    std::wistringstream GetOptionValue(std::wstring_view name) const;
    // The whole first value, blanks included; nothing when the option is absent.
    std::optional<std::wstring> GetOptionText(std::wstring_view name) const;

    const std::vector<std::wstring>& RawArguments() const { return raw_; }
    const std::set<std::wstring>& Flags() const { return flags_; }
    const std::vector<std::wstring>& Positionals() const { return positionals_; }

private:
    std::vector<std::wstring> raw_;
    std::multimap<std::wstring, std::wstring> options_;
    std::set<std::wstring> flags_;
    std::vector<std::wstring> positionals_;
};

// The process's one command line, parsed once at start and read everywhere after.
CPopupCommandLine& PopupCommandLine();
