#pragma once
// Readers the controls share for their attributes: each stores the value and answers S_OK, or
// refuses it with E_INVALIDARG and keeps the old one.

#include <string_view>

#include "platform/soui/layout_size.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

HRESULT ReadLength(SLayoutSize& target, std::wstring_view value);
HRESULT ReadColour(COLORREF& target, std::wstring_view value);

}  // namespace SOUI
