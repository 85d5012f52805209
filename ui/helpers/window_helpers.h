#pragma once
// Small helpers over windows and sizes that the dialogs and controls share.

#include <string>

#include "platform/win32/window_types.h"

namespace SOUI {
class SWindow;
class SListView;
class SRichEdit;
}  // namespace SOUI
class IDropTarget;

// value × percent / 100, rounded to the nearest integer, halves up.
int ScaleByPercent(int value, int percent);
// Brings a live window to the front; always 1.
int ActivateWindowIfAlive(HWND hwnd);
// Moves the rectangle (size kept) inside the bounds; false when either is null or it does not fit.
bool KeepRectInside(RECT* rect, const RECT* bounds);
// Registers the drop target with the element's host for the element and every element below
// it; the host's answer for the element itself (FALSE without a host).
BOOL RegisterDropTargetRecursive(SOUI::SWindow* window, IDropTarget* target);
// Scrolls the list so that the row is in view along the direction: to the top (or left) with
// `keep_at_top`, else just far enough. False for no list or a negative row.
bool EnsureListItemVisible(SOUI::SListView* list, int index, bool vertical, bool keep_at_top);
// Centres the window on its visible parent (the mask over a dialog's owner, or the owner), else
// on the work area of its monitor; the size is kept.
void CentreWindowOnOwner(HWND hwnd);
// Sets the edit's text without raising its events. A focused edit keeps its selection; a caret
// at the start then selects the whole new text.
void SetEditTextQuietly(SOUI::SRichEdit* edit, const std::wstring& text);
