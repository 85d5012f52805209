#include "platform/soui/item_panel.h"

#include "platform/soui/list_events.h"

namespace SOUI {

CRect SItemPanel::GetItemRect() const {
    CRect rect;
    return container_.OnItemGetRect(*this, rect) ? rect : CRect();
}

void SItemPanel::OnLButtonDown(UINT flags, CPoint point) {
    EventItemPanelClick args(this);
    args.bubble_up = false;
    FireEvent(args);
    SWindow::OnLButtonDown(flags, point);
}

}  // namespace SOUI
