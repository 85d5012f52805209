/*
 * Parses attribute text into a temporary optional and writes the target only on success; the
 * length parser is also given the application's default unit.
 */
#include "platform/soui/control_attributes.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT ReadLength(SLayoutSize& target, std::wstring_view value) {
    const auto size = SLayoutSize::Parse(value, SApplication::Get().GetDefaultUnit());
    if (!size) return E_INVALIDARG;
    target = *size;
    return S_OK;
}

HRESULT ReadColour(COLORREF& target, std::wstring_view value) {
    const auto colour = ParseColor(value);
    if (!colour) return E_INVALIDARG;
    target = *colour;
    return S_OK;
}

}  // namespace SOUI
