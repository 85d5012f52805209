/*
 * Splits a resource name at its first colon and normalises the type, so "layout:Main" becomes
 * LAYOUT and "Main" with the name's case kept.
 */
#include "platform/soui/res_id.h"

#include <cwctype>

namespace SOUI {

int SplitResourceId(std::wstring_view text, std::wstring& type, std::wstring& name) {
    const auto colon = text.find(L':');
    if (colon == std::wstring_view::npos) {
        type.clear();
        name = std::wstring(text);
        return 1;
    }
    type = std::wstring(text.substr(0, colon));
    name = std::wstring(text.substr(colon + 1));
    return 2;
}

ResourceId ResourceId::Parse(std::wstring_view text) {
    ResourceId id;
    // The count decides, not an empty type: ":main" has two parts and keeps its empty type.
    if (SplitResourceId(text, id.type, id.name) == 1) id.type = L"LAYOUT";
    for (auto& c : id.type) c = static_cast<wchar_t>(std::towupper(c));
    return id;
}

}  // namespace SOUI
