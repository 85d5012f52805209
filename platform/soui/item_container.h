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
};

}  // namespace SOUI
