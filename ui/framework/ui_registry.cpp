/*
 * Keeps a stack of open modal entries and disables the listed owner windows while it is not empty.
 * Ending an entry takes it and those above it off the stack, recalls the ones above that have a
 * window and, once nothing is left, enables the owners and runs the waiting actions. A recall can
 * call back into PopDialog, so the stack is changed or checked before each one.
 */
#include "ui/framework/ui_registry.h"

#include <algorithm>
#include <utility>

#include "platform/win32/window.h"

namespace {

// A minimized window still counts as visible to Windows, hence the separate test.
bool IsShown(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && !IsIconic(hwnd); }

}  // namespace

UiRegistry& UiRegistry::Instance() {
    // Not destroyed at exit, so it can still be used while other statics are torn down.
    static UiRegistry* registry = new UiRegistry();
    return *registry;
}

INT_PTR UiRegistry::PushDialog(IDlgRecall* dialog) {
    if (dialog) dialogs_.push_back(dialog);
    if (!dialogs_.empty()) EnableOwners(false);
    return DLG_RET_OK;
}

INT_PTR UiRegistry::PopDialog(IDlgRecall* dialog) {
    const auto found = std::find(dialogs_.begin(), dialogs_.end(), dialog);
    if (!dialog || found == dialogs_.end()) return DLG_RET_CANCEL;
    // The later entries are copied and erased before any recall, so their own PopDialog calls find
    // nothing and return. With A, B, C open, ending A recalls C, then B.
    const std::vector<IDlgRecall*> later(found + 1, dialogs_.end());
    dialogs_.erase(found, dialogs_.end());
    for (auto it = later.rbegin(); it != later.rend(); ++it) {
        // Entries without a window (shell dialogs) end by themselves; they are only dropped.
        const HWND hwnd = (*it)->GetHwnd();
        if (hwnd && IsWindow(hwnd)) (*it)->Recall();
    }
    if (dialogs_.empty()) {
        EnableOwners(true);
        // The list is emptied first, so an action that queues another one does not change the list
        // being walked.
        for (const auto& action : std::exchange(when_no_dialogs_, {})) action();
    }
    return DLG_RET_CANCEL;
}

void UiRegistry::WhenNoDialogs(std::function<void()> action) {
    if (dialogs_.empty()) {
        action();
    } else {
        when_no_dialogs_.push_back(std::move(action));
    }
}

INT_PTR UiRegistry::RecallAll() {
    if (dialogs_.empty()) return DLG_RET_CANCEL;
    // Each recall pops its entry (and what lies above it), so walk a copy and skip what is gone.
    const std::vector<IDlgRecall*> open = dialogs_;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (IsOnStack(*it)) (*it)->Recall();
    }
    return DLG_RET_OK;
}

bool UiRegistry::IsOnStack(const IDlgRecall* dialog) const {
    return std::find(dialogs_.begin(), dialogs_.end(), dialog) != dialogs_.end();
}

HWND UiRegistry::GetTopWindow() const {
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
        if (const HWND hwnd = (*it)->GetHwnd(); IsShown(hwnd)) return hwnd;
    }
    // Walked from the back, so a window added with at_back is preferred.
    for (auto it = owners_.rbegin(); it != owners_.rend(); ++it) {
        if (IsShown(*it)) return *it;
    }
    if (IsShown(main_)) return main_;
    return GetDesktopWindow();
}

void UiRegistry::MakeDialogsTopmost() const {
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
        if (const HWND hwnd = (*it)->GetHwnd()) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

void UiRegistry::AddOwnerWindow(HWND hwnd, bool at_back) {
    if (IsOwnerWindow(hwnd)) return;
    owners_.insert(at_back ? owners_.end() : owners_.begin(), hwnd);
    if (!dialogs_.empty()) EnableWindow(hwnd, FALSE);
}

void UiRegistry::RemoveOwnerWindow(HWND hwnd) {
    const auto found = std::find(owners_.begin(), owners_.end(), hwnd);
    if (found == owners_.end()) return;
    // Enabled even while dialogs are open, since EnableOwners no longer reaches a window off the
    // list.
    EnableWindow(hwnd, TRUE);
    owners_.erase(found);
}

bool UiRegistry::IsOwnerWindow(HWND hwnd) const {
    return std::find(owners_.begin(), owners_.end(), hwnd) != owners_.end();
}

void UiRegistry::EnableOwners(bool enable) const {
    for (const HWND hwnd : owners_) EnableWindow(hwnd, enable ? TRUE : FALSE);
}
