/*
 * Defined out of line because the header only forward-declares SWindow; a null item gives an empty
 * size.
 */
#include "platform/soui/lv_adapter.h"

#include "platform/soui/window.h"

namespace SOUI {

CSize DesiredRowSize(SWindow* item, const CRect& container) {
    return item ? item->GetDesiredSize(container.Width(), container.Height()) : CSize();
}

}  // namespace SOUI
