// The print dialog on the desktop: GTK's, over its owner, answered by the user's keys.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/print_dialog.h"
#include "platform/win32/display/display_fixture.h"

namespace velmora::gdiplus {
namespace {

using velmora::testing::ScreenRect;
using velmora::testing::XDesktop;
using velmora::win32::HasDisplay;
using velmora::win32::testing::DesktopWindow;
using velmora::win32::testing::PumpUntil;

class DesktopPrintDialog : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() || !desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
        // The dialog keeps its last printer in the desktop's settings: not the tester's.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        owner =
            std::make_unique<DesktopWindow>(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 660, 460}, 0xFFDDE4EE);
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner->hwnd; }));
    }

    // Runs the dialog; once it is on the screen, the gestures are made on it one a tick, the last
    // again until the dialog has gone (it takes keys only once it has the focus).
    BOOL Answer(PRINTDLGW* dialog, const std::vector<std::function<void(const ScreenRect&)>>& gestures) {
        std::size_t done = 0;
        owner->handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_TIMER) return std::nullopt;
            const unsigned long shown = desktop.ShownWindowTitled("Print");
            if (!shown) return 0;
            EXPECT_FALSE(IsWindowEnabled(owner->hwnd));
            gestures[std::min(done++, gestures.size() - 1)](desktop.Geometry(shown));
            return 0;
        };
        // The dialog lists the desktop's printers first: a little time before each gesture.
        const UINT_PTR timer = SetTimer(owner->hwnd, 1, 400, nullptr);
        dialog->hwndOwner = owner->hwnd;
        const BOOL printed = PrintDlgW(dialog);
        KillTimer(owner->hwnd, timer);
        owner->handler = nullptr;
        EXPECT_TRUE(IsWindowEnabled(owner->hwnd));
        return printed;
    }

    std::function<void(const ScreenRect&)> Press(unsigned long key) {
        return [this, key](const ScreenRect&) {
            desktop.Key(key, true);
            desktop.Key(key, false);
        };
    }

    XDesktop desktop;
    std::unique_ptr<DesktopWindow> owner;
};

TEST_F(DesktopPrintDialog, EscapeCancelsAndEnterPrintsOnTheChosenPrinter) {
    PRINTDLGW dialog;
    dialog.Flags = PD_RETURNDC;
    dialog.nCopies = 1;
    EXPECT_FALSE(Answer(&dialog, {Press(XK_Escape)}));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(dialog.hDC, nullptr);

    // Without a print server the list holds printing to a file, which nothing selects at first.
    const auto choose_file = [this](const ScreenRect& where) {
        desktop.MovePointer(where.x + 80, where.y + 88);
        desktop.Click(1);
    };
    ASSERT_TRUE(Answer(&dialog, {choose_file, Press(XK_Return)}));
    EXPECT_TRUE(dialog.Flags & PD_PRINTTOFILE);
    ASSERT_NE(dialog.hDC, nullptr);
    EXPECT_GT(GetDeviceCaps(dialog.hDC, HORZRES), 0);
    DeleteDC(dialog.hDC);
}

}  // namespace
}  // namespace velmora::gdiplus
