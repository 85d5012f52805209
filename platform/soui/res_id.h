#pragma once
// Resource names as the kit writes them: "TYPE:name", where a name alone is a layout.

#include <string>
#include <string_view>

namespace SOUI {

// Splits at the first ':' into (type, name) and returns how many parts there were: 2 with a
// colon (further colons stay in the name), else 1 (the name is the whole text, type empty).
int SplitResourceId(std::wstring_view text, std::wstring& type, std::wstring& name);

struct ResourceId {
    std::wstring type;  // upper case
    std::wstring name;

    // A name without a type is a LAYOUT.
    static ResourceId Parse(std::wstring_view text);
    std::wstring ToString() const { return type + L":" + name; }
};

}  // namespace SOUI
