#pragma once
// A skin an element names in an attribute ("thumbSkin", "posSkin" …): kept by name and fetched
// from the application at the element's scale when it is drawn, so a rescale needs nothing.

#include <string>
#include <string_view>

#include "platform/soui/skin.h"

namespace SOUI {

class SkinRef {
public:
    // E_INVALIDARG for a name the application does not know; an empty name clears the skin.
    HRESULT Set(std::wstring_view name);
    // Null when no skin is named.
    ISkinObj* Get(int scale) const;
    bool empty() const { return name_.empty(); }
    const std::wstring& name() const { return name_; }

private:
    std::wstring name_;
};

}  // namespace SOUI
