/*
 * Exercises the registry with fake dialogs whose Recall writes their name to a log and pops them,
 * so the log shows which entries were recalled and in what order. The fixture lists one visible
 * owner window, and the tests read its enabled state to see whether the registry holds it
 * disabled. The registry is one object for the whole process, so TearDown takes out what a test
 * put in.
 */
#include "ui/framework/ui_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace {

using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;

// A modal thing with a real window; recalling it ends it, which pops it as a dialog does.
class FakeDialog : public IDlgRecall {
public:
    // The log is held by reference and has to outlive the dialog. Without a window GetHwnd returns
    // null, as for a shell dialog.
    FakeDialog(std::string name, std::vector<std::string>& log, bool with_window = true)
        : name_(std::move(name)), log_(log) {
        if (with_window) hwnd_ = CreateTestWindow(&procedure_, WS_POPUP | WS_VISIBLE);
    }
    ~FakeDialog() override {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    INT_PTR Recall() override {
        log_.push_back(name_);
        // This can run while the registry is still recalling, which makes it reenter PopDialog.
        UiRegistry::Instance().PopDialog(this);
        return DLG_RET_CANCEL;
    }
    HWND GetHwnd() override { return hwnd_; }

private:
    // The window is given this member's address, so the destructor destroys the window before the
    // members go.
    Procedure procedure_ = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    std::string name_;
    std::vector<std::string>& log_;
    HWND hwnd_ = nullptr;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        owner = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        registry.AddOwnerWindow(owner, true);
        // The second add is ignored; the first test relies on a list of one.
        registry.AddOwnerWindow(owner, false);
    }
    void TearDown() override {
        registry.RecallAll();
        registry.RemoveOwnerWindow(owner);
        registry.SetMainWnd(nullptr);
        DestroyWindow(owner);
    }
    UiRegistry& registry = UiRegistry::Instance();
    Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); };
    HWND owner = nullptr;
    std::vector<std::string> recalled;
};

TEST_F(Registry, EndingADialogRecallsThoseOpenedAfterItAndEnablesTheOwnersOnce) {
    EXPECT_EQ(registry.GetOwnerWindows().size(), 1u);
    FakeDialog a("A", recalled), b("B", recalled), c("C", recalled);
    FakeDialog shell("shell", recalled, false);
    registry.PushDialog(&a);
    EXPECT_FALSE(IsWindowEnabled(owner));
    registry.PushDialog(&b);
    registry.PushDialog(&shell);
    registry.PushDialog(&c);
    // Ending the oldest entry takes the three above it off as well.
    EXPECT_EQ(registry.PopDialog(&a), DLG_RET_CANCEL);
    // Newest first; the windowless entry is dropped without a recall.
    EXPECT_EQ(recalled, (std::vector<std::string>{"C", "B"}));
    EXPECT_FALSE(registry.HasOpenDialogs());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(registry.PopDialog(&a), DLG_RET_CANCEL);
    EXPECT_EQ(registry.PopDialog(nullptr), DLG_RET_CANCEL);
}

TEST_F(Registry, RecallAllRecallsEveryOpenDialogNewestFirst) {
    EXPECT_EQ(registry.RecallAll(), DLG_RET_CANCEL);
    FakeDialog a("A", recalled), b("B", recalled), c("C", recalled);
    for (FakeDialog* d : {&a, &b, &c}) registry.PushDialog(d);
    EXPECT_EQ(registry.RecallAll(), DLG_RET_OK);
    // A is in the log here, while PopDialog does not recall the entry it is given.
    EXPECT_EQ(recalled, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_FALSE(registry.HasOpenDialogs());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Registry, ANullPushOnAnEmptyStackDisablesNothingAndAnOwnerAddedLaterIsDisabledAtOnce) {
    registry.PushDialog(nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    FakeDialog a("A", recalled);
    registry.PushDialog(&a);
    HWND late = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    registry.AddOwnerWindow(late, true);
    EXPECT_FALSE(IsWindowEnabled(late));
    // The window is enabled again although a dialog is still open.
    registry.RemoveOwnerWindow(late);
    EXPECT_TRUE(IsWindowEnabled(late));
    registry.PopDialog(&a);
    DestroyWindow(late);
}

TEST_F(Registry, TheTopWindowIsTheNewestShownDialogThenOwnersThenMainThenDesktop) {
    HWND main = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    registry.SetMainWnd(main);
    FakeDialog a("A", recalled), b("B", recalled);
    registry.PushDialog(&a);
    registry.PushDialog(&b);
    EXPECT_EQ(registry.GetTopWindow(), b.GetHwnd());
    ShowWindow(b.GetHwnd(), SW_HIDE);
    EXPECT_EQ(registry.GetTopWindow(), a.GetHwnd());
    // Minimized but not hidden, which still makes the registry pass over it.
    ShowWindow(a.GetHwnd(), SW_MINIMIZE);
    EXPECT_EQ(registry.GetTopWindow(), owner);
    ShowWindow(owner, SW_HIDE);
    EXPECT_EQ(registry.GetTopWindow(), main);
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_EQ(registry.GetTopWindow(), GetDesktopWindow());
    // Ending A recalls the hidden B too, which leaves the stack empty.
    registry.PopDialog(&a);
    DestroyWindow(main);
}

}  // namespace
