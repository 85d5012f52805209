#pragma once
// A test with one host window made from a layout of its resources, shown and focused, and
// input posted to it the way the window system would deliver it.

#include <gtest/gtest.h>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/input.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI::testing {

class KitHostTest : public ::testing::Test {
protected:
    // The host's top-left corner goes to `x`, `y` on the screen.
    KitHostTest(const ResourceFiles& files, const wchar_t* layout, int x = 0, int y = 0) : kit(files), host(layout) {
        EXPECT_TRUE(host.Create(nullptr, x, y, 0, 0)) << ToUtf8(kit.app.LastError());
        host.ShowWindow(SW_SHOW);
        ::SetFocus(host.GetHwnd());
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }
    // A mouse message at a point of the host's client area; the layout is brought up to date.
    void Post(UINT message, WPARAM keys, int x, int y) {
        PostMessageW(host.GetHwnd(), message, keys, MAKELPARAM(x, y));
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }
    // A key pressed and released, queued (for a loop that is about to run) or delivered.
    static void QueueKey(int key) {
        velmora::win32::InjectKey(key, true);
        velmora::win32::InjectKey(key, false);
    }
    static void Key(int key) {
        QueueKey(key);
        velmora::win32::testing::PumpPending();
    }
    // A left click at a point of the screen, queued.
    static void QueueClick(POINT screen) {
        velmora::win32::InjectMouseMove(screen);
        velmora::win32::InjectMouseButton(velmora::win32::MouseButton::kLeft, true, screen);
        velmora::win32::InjectMouseButton(velmora::win32::MouseButton::kLeft, false, screen);
    }

    velmora::win32::ScopedVirtualClock clock;
    KitApp kit;
    SHostWnd host;
};

}  // namespace SOUI::testing
