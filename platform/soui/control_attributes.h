#pragma once
// Readers the controls share for their attributes: each stores the value and answers S_OK, or
// refuses it with E_INVALIDARG and keeps the old one.

#include <string>
#include <string_view>

#include "platform/soui/layout_size.h"
#include "platform/soui/soui_types.h"

namespace SOUI {

class ISkinObj;

HRESULT ReadLength(SLayoutSize& target, std::wstring_view value);
HRESULT ReadColour(COLORREF& target, std::wstring_view value);
// A skin that the application knows, or an empty name for none.
HRESULT ReadSkinName(std::wstring& target, std::wstring_view value);
// The named skin at a scale; null for an empty name.
ISkinObj* SkinAt(const std::wstring& name, int scale);

}  // namespace SOUI
