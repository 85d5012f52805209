#pragma once
// Shared by the controls' tests: a shown host window made from one layout that may name the
// viewer's controls, driven by posted mouse messages on a virtual clock.

#include <gtest/gtest.h>

#include <string>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/controls/register_controls.h"

namespace SOUI::testing {

class ControlsHost {
public:
    explicit ControlsHost(const std::string& layout, ResourceFiles files = {})
        : kit(WithLayout(layout, files), files.files.contains("UIDEF/init") ? L"UIDEF:init" : nullptr) {
        RegisterViewerControls(kit.app);
        EXPECT_TRUE(host.Create(nullptr)) << ToUtf8(kit.app.LastError());
        host.ShowWindow(SW_SHOW);
        ::SetFocus(host.GetHwnd());
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }

    template <class T = SWindow>
    T& Get(const wchar_t* name) {
        T* element = host.FindChildByName2<T>(name);
        EXPECT_NE(element, nullptr) << ToUtf8(name);
        return *element;
    }
    void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        PostMessageW(host.GetHwnd(), message, keys, MAKELPARAM(x, y));
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }
    void Advance(std::uint64_t ms) {
        clock.Advance(ms);
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }

    velmora::win32::ScopedVirtualClock clock{1000000};
    KitApp kit;
    SHostWnd host{L"LAYOUT:main"};

private:
    static ResourceFiles WithLayout(const std::string& layout, ResourceFiles files) {
        files.Add("LAYOUT", "main", layout);
        return files;
    }
};

}  // namespace SOUI::testing
