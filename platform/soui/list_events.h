#pragma once
// The events of the list box, combo box, header, list views and their row panels, with the
// fields their handlers read.

#include "platform/soui/event.h"

namespace SOUI {

class SItemPanel;

// Not among the kit's named events: a finished header resize.
constexpr int EVT_HEADER_ITEMCHANGED = 18002;

class EventLBSelChanged final : public EventArgs {
public:
    EventLBSelChanged(SWindow* sender, int old_sel, int new_sel);
    int nOldSel;
    int nNewSel;
};

class EventCBSelChange final : public EventArgs {
public:
    EventCBSelChange(SWindow* sender, int cur_sel);
    int nCurSel;
};

class EventHeaderClick final : public EventArgs {
public:
    EventHeaderClick(SWindow* sender, int item);
    int iItem;
};

// While a column is being resized (`changed` false) and when it was (true).
class EventHeaderItemChanging final : public EventArgs {
public:
    EventHeaderItemChanging(SWindow* sender, int item, int width, bool changed);
    int iItem;
    int nWidth;
};

class EventHeaderItemSwap final : public EventArgs {
public:
    EventHeaderItemSwap(SWindow* sender, int old_index, int new_index);
    int iOldIndex;
    int iNewIndex;
};

// A handler that sets bCancel keeps the old selection.
class EventLVSelChanging final : public EventArgs {
public:
    EventLVSelChanging(SWindow* sender, int old_sel, int new_sel);
    int iOldSel;
    int iNewSel;
    bool bCancel = false;
};

class EventLVSelChanged final : public EventArgs {
public:
    EventLVSelChanged(SWindow* sender, int old_sel, int new_sel);
    int iOldSel;
    int iNewSel;
};

class EventItemPanelClick final : public EventArgs {
public:
    explicit EventItemPanelClick(SItemPanel* panel);
};

// A double-click on a row (the second press), after its press's EventItemPanelClick.
class EventItemPanelDbclick final : public EventArgs {
public:
    explicit EventItemPanelDbclick(SItemPanel* panel);
};

}  // namespace SOUI
