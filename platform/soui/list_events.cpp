/*
 * Fills in the list, header and row panel events: each constructor hands the sender, the event's
 * number and its name to EventArgs and copies the indices or width into the fields that handlers
 * read. The row panel's full definition is needed here, because its pointer is converted to that
 * of its base class.
 */
#include "platform/soui/list_events.h"

#include "platform/soui/item_panel.h"

namespace SOUI {

EventLBSelChanged::EventLBSelChanged(SWindow* sender, int old_sel, int new_sel)
    : EventArgs(sender, EVT_LB_SELCHANGED, EventName(EVT_LB_SELCHANGED)), nOldSel(old_sel), nNewSel(new_sel) {}

EventCBSelChange::EventCBSelChange(SWindow* sender, int cur_sel)
    : EventArgs(sender, EVT_CB_SELCHANGE, EventName(EVT_CB_SELCHANGE)), nCurSel(cur_sel) {}

EventHeaderClick::EventHeaderClick(SWindow* sender, int item)
    : EventArgs(sender, EVT_HEADER_CLICK, EventName(EVT_HEADER_CLICK)), iItem(item) {}

// One class serves two event numbers, so a handler for either reads the same fields. The name of
// the finished resize is written out here because that number is not among the kit's named ones.
EventHeaderItemChanging::EventHeaderItemChanging(SWindow* sender, int item, int width, bool changed)
    : EventArgs(sender, changed ? EVT_HEADER_ITEMCHANGED : EVT_HEADER_ITEMCHANGING,
                changed ? L"on_header_item_changed" : EventName(EVT_HEADER_ITEMCHANGING)),
      iItem(item),
      nWidth(width) {}

EventHeaderItemSwap::EventHeaderItemSwap(SWindow* sender, int old_index, int new_index)
    : EventArgs(sender, EVT_HEADER_ITEMSWAP, EventName(EVT_HEADER_ITEMSWAP)),
      iOldIndex(old_index),
      iNewIndex(new_index) {}

EventLVSelChanging::EventLVSelChanging(SWindow* sender, int old_sel, int new_sel)
    : EventArgs(sender, EVT_LV_SELCHANGING, EventName(EVT_LV_SELCHANGING)), iOldSel(old_sel), iNewSel(new_sel) {}

EventLVSelChanged::EventLVSelChanged(SWindow* sender, int old_sel, int new_sel)
    : EventArgs(sender, EVT_LV_SELCHANGED, EventName(EVT_LV_SELCHANGED)), iOldSel(old_sel), iNewSel(new_sel) {}

EventItemPanelClick::EventItemPanelClick(SItemPanel* panel)
    : EventArgs(panel, EVT_ITEMPANEL_CLICK, EventName(EVT_ITEMPANEL_CLICK)) {}

EventItemPanelDbclick::EventItemPanelDbclick(SItemPanel* panel)
    : EventArgs(panel, EVT_ITEMPANEL_DBCLICK, EventName(EVT_ITEMPANEL_DBCLICK)) {}

}  // namespace SOUI
