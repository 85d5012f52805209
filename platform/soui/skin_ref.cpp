/*
 * Holds a skin by its trimmed name: Set tests the name with a lookup at scale 100, and Get looks
 * it up again at the caller's scale.
 */
#include "platform/soui/skin_ref.h"

#include "platform/soui/application.h"
#include "platform/soui/attribute_text.h"

namespace SOUI {

HRESULT SkinRef::Set(std::wstring_view name) {
    const std::wstring trimmed = Trim(name);
    if (!trimmed.empty() && !SApplication::Get().GetSkin(trimmed, 100)) return E_INVALIDARG;
    name_ = trimmed;
    return S_OK;
}

ISkinObj* SkinRef::Get(int scale) const { return name_.empty() ? nullptr : SApplication::Get().GetSkin(name_, scale); }

}  // namespace SOUI
