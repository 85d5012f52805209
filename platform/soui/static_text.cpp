/*
 * A label answers to its own class name and to those SWindow accepts.
 */
#include "platform/soui/static_text.h"

#include "platform/soui/attribute_text.h"

namespace SOUI {

bool SStatic::IsClass(std::wstring_view class_name) const {
    return EqualsNoCase(class_name, kClassName) || SWindow::IsClass(class_name);
}

}  // namespace SOUI
