/*
 * Does arithmetic on sizes and rectangles, and moves, scrolls or refills the windows and elements
 * it is handed. No state is kept here between calls, and the functions do not call each other;
 * only the drop-target registration calls itself, to walk down the element tree. Positions are
 * worked out first and then applied in a single step.
 */
#include "ui/helpers/window_helpers.h"

#include <algorithm>
#include <cmath>

#include "foundation/desktop_utilities.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/item_locator.h"
#include "platform/soui/list_view.h"
#include "platform/soui/rich_edit.h"
#include "platform/win32/monitor.h"
#include "platform/win32/window.h"

int ScaleByPercent(int value, int percent) {
    // Floor after adding a half also sends negative halves up: -5 at 50 percent is -2.5 and gives
    // -2.
    return static_cast<int>(std::floor(static_cast<float>(value) * static_cast<float>(percent) / 100.0f + 0.5f));
}

int ActivateWindowIfAlive(HWND hwnd) {
    if (IsWindow(hwnd)) ActivateWindow(hwnd, HWND_TOP);
    return 1;
}

bool KeepRectInside(RECT* rect, const RECT* bounds) {
    if (!rect || !bounds) return false;
    const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
    // Past this check, aligning one edge with the bounds cannot push the opposite edge out. With
    // bounds 0 to 100, a span of 90 to 120 becomes 70 to 100.
    if (width > bounds->right - bounds->left || height > bounds->bottom - bounds->top) return false;
    const LONG left =
        rect->left < bounds->left ? bounds->left : (rect->right > bounds->right ? bounds->right - width : rect->left);
    const LONG top =
        rect->top < bounds->top ? bounds->top : (rect->bottom > bounds->bottom ? bounds->bottom - height : rect->top);
    *rect = RECT{left, top, left + width, top + height};
    return true;
}

BOOL RegisterDropTargetRecursive(SOUI::SWindow* window, IDropTarget* target) {
    SOUI::SHostWnd* host = window ? window->GetContainer() : nullptr;
    if (!host) return FALSE;
    for (std::size_t i = 0; i < window->GetChildrenCount(); ++i) {
        SOUI::SWindow* child = window->GetChild(i);
        // A child with children of its own is registered by the last line of its own call, after
        // its descendants; a leaf is registered directly.
        if (child->GetChildrenCount() > 0)
            RegisterDropTargetRecursive(child, target);
        else
            host->RegisterDragDrop(child, target);
    }
    return host->RegisterDragDrop(window, target);
}

bool EnsureListItemVisible(SOUI::SListView* list, int index, bool vertical, bool keep_at_top) {
    if (!list || index < 0) return false;
    const SOUI::IListViewItemLocator* locator = list->GetItemLocator();
    if (!locator) return true;
    const SOUI::CRect visible = list->GetListRect();
    const int size = vertical ? visible.Height() : visible.Width();
    const int position = locator->Item2Position(index), extent = locator->GetItemHeight(index);
    const int scrolled = list->GetScrollPos(vertical);
    if (scrolled <= position && position + extent <= scrolled + size) return true;
    // Puts the row and its divider at the far edge of the view: position 300, extent 20, divider 1
    // and size 100 give 221, so the view ends at 321. Near the start of the list the result would
    // be negative, hence the clamp to 0.
    const int target = keep_at_top ? position : std::max(0, position - (size - extent - locator->GetDividerSize()));
    list->SetScrollPos(vertical, target, true);
    return true;
}

void SetEditTextQuietly(SOUI::SRichEdit* edit, const std::wstring& text) {
    if (!edit) return;
    SOUI::SEventSet& events = edit->GetEventSet();
    events.Mute();
    long start = 0, end = 0;
    // Read before the text is replaced, since the new text can move the selection.
    edit->GetSel(&start, &end);
    edit->SetWindowText(text);
    if (edit->IsFocused()) {
        if (start == 0 && end == 0 && !text.empty()) end = -1;
        edit->SetSel(start, end);
    }
    events.Unmute();
}

void CentreWindowOnOwner(HWND hwnd) {
    RECT window, area;
    ::GetWindowRect(hwnd, &window);
    const HWND parent = ::GetParent(hwnd);
    if (parent && IsWindowVisible(parent)) {
        ::GetWindowRect(parent, &area);
    } else {
        MONITORINFO monitor;
        GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &monitor);
        area = monitor.rcWork;
    }
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    // The size arguments are 0 because SWP_NOSIZE ignores them. An area from 0 to 1000 and a width
    // of 400 put the left edge at 300.
    SetWindowPos(hwnd, nullptr, (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
