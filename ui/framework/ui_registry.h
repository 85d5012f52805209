#pragma once
// The process's record of what is modal: the stack of open modal things (dialogs, shell file
// dialogs, the colour chooser), the owner windows kept disabled while anything modal is open,
// and the main window. UI thread only.

#include <functional>
#include <vector>

#include "platform/win32/window_types.h"

// Results of the registry and of the file-dialog wrappers.
constexpr INT_PTR DLG_RET_CANCEL = 100;
constexpr INT_PTR DLG_RET_OK = 101;
constexpr INT_PTR DLG_RET_EMPTY = 102;

// Anything modal that can be closed from outside.
class IDlgRecall {
public:
    virtual ~IDlgRecall() = default;
    // Ends the modal run now, which then returns its cancelled result; returns DLG_RET_CANCEL.
    virtual INT_PTR Recall() = 0;
    // Null when the modal thing has no window known here.
    virtual HWND GetHwnd() = 0;
};

class UiRegistry {
public:
    static UiRegistry& Instance();

    // Appends a non-null entry and disables the owner windows while the stack is not empty.
    INT_PTR PushDialog(IDlgRecall* dialog);
    // Removes the entry and recalls what was opened after it, newest first; enables the owners
    // when the stack empties. Harmless for an entry that is not on the stack.
    INT_PTR PopDialog(IDlgRecall* dialog);
    // Recalls every entry, newest first: DLG_RET_CANCEL when none was open, else DLG_RET_OK.
    INT_PTR RecallAll();
    bool IsOnStack(const IDlgRecall* dialog) const;
    bool HasOpenDialogs() const { return !dialogs_.empty(); }
    // Runs the action now when nothing modal is open, else once the stack next empties (after
    // the owners are enabled again). It runs inside the ending dialog's teardown: an action that
    // opens something modal should post itself instead of running there.
    void WhenNoDialogs(std::function<void()> action);

    // The owner for new dialogs and toasts: the newest shown dialog, else the last shown owner
    // window, else the shown main window, else the desktop window. Never null.
    HWND GetTopWindow() const;
    void MakeDialogsTopmost() const;

    // A window already listed stays where it is.
    void AddOwnerWindow(HWND hwnd, bool at_back);
    void RemoveOwnerWindow(HWND hwnd);
    bool IsOwnerWindow(HWND hwnd) const;
    const std::vector<HWND>& GetOwnerWindows() const { return owners_; }

    void SetMainWnd(HWND hwnd) { main_ = hwnd; }
    HWND GetMainWnd() const { return main_; }

private:
    UiRegistry() = default;
    void EnableOwners(bool enable) const;

    // Not owned: each entry pops itself before its run returns.
    std::vector<IDlgRecall*> dialogs_;
    std::vector<HWND> owners_;
    std::vector<std::function<void()>> when_no_dialogs_;
    HWND main_ = nullptr;
};
