#pragma once
// IItemContainer: what a row panel asks of the list that shows it.

#include "platform/soui/soui_types.h"

namespace SOUI {

class SItemPanel;

class IItemContainer {
public:
    virtual ~IItemContainer() = default;
    // The panel's row rectangle in host coordinates; false when the panel shows no row.
    virtual bool OnItemGetRect(const SItemPanel& panel, CRect& rect) const = 0;
    // A row's content changed its size and wants the row laid out again.
    virtual void OnItemRequestRelayout(SItemPanel& panel) = 0;
    // Whether the rows keep a focused element of their own, for the keys the list hands them;
    // otherwise their elements take the window's focus like any other.
    virtual bool RowsKeepFocus() const { return false; }
};

}  // namespace SOUI
