#pragma once
// The ids of the named elements of the viewer's layouts. The kit gives each element whose
// "name" is in this table the table's id, so handlers test ids and find elements through the
// same constants: element_id::chromeTab is the tab strip's id, element_name::chromeTab its name.

#include <array>
#include <string_view>

namespace SOUI {
class SApplication;
}

struct NamedElementId {
    std::wstring_view name;
    int id;
};

namespace element_id {
#define VELMORA_NAMED_ID(name, value) inline constexpr int name = value;
#include "app/core/named_id_list.inc"
#undef VELMORA_NAMED_ID
}  // namespace element_id

namespace element_name {
#define VELMORA_NAMED_ID(name, value) inline constexpr const wchar_t* name = L"" #name;
#include "app/core/named_id_list.inc"
#undef VELMORA_NAMED_ID
}  // namespace element_name

// Every row, sorted by name in code-unit order.
inline constexpr auto kNamedElementIds = std::to_array<NamedElementId>({
#define VELMORA_NAMED_ID(name, value) {L"" #name, value},
#include "app/core/named_id_list.inc"
#undef VELMORA_NAMED_ID
});

// Hands the table to the application, which then gives layouts' named elements their ids.
void AddNamedElementIds(SOUI::SApplication& app);
