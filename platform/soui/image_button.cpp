/*
 * Makes the button large enough for both its ordinary button content and its skin's picture;
 * without a skin the content alone decides.
 */
#include "platform/soui/image_button.h"

#include "platform/soui/attribute_text.h"

namespace SOUI {

bool SImageButton::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SButton::IsClass(class_name);
}

CSize SImageButton::GetContentSize(int width_hint) {
    const CSize text = SButton::GetContentSize(width_hint);
    const ISkinObj* skin = GetBkgndSkin();
    const CSize picture = skin ? skin->GetSkinSize() : CSize();
    // Width and height are decided separately: content of 40×12 with a picture of 24×24 gives
    // 40×24.
    return CSize(std::max(text.cx, picture.cx), std::max(text.cy, picture.cy));
}

}  // namespace SOUI
