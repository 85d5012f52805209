#pragma once
// A table colour's name in the one group DXF gives it: the colour book's name and the colour's
// joined by '$', or the colour's name alone when it is in no book. DWG keeps the two apart.

#include <string>
#include <string_view>

#include "platform/drawingsdk/io/dwg/container/bit_reader.h"

namespace dwgio {

// Empty for a colour without a name.
inline std::wstring ColorNameText(const DwgColor& c) {
    if (c.name.empty()) return {};
    return c.bookName.empty() ? c.name : c.bookName + L"$" + c.name;
}

inline void SetColorNameText(DwgColor& c, std::wstring_view text) {
    const std::size_t dollar = text.find(L'$');
    if (dollar == std::wstring_view::npos) {
        c.name = text;
        c.bookName.clear();
    } else {
        c.bookName = text.substr(0, dollar);
        c.name = text.substr(dollar + 1);
    }
}

}  // namespace dwgio
