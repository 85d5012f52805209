#pragma once
// Shared by the controls' tests: a shown host window made from one layout, driven by posted
// mouse messages and injected keys and characters as a user's input would arrive.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/soui/host_wnd.h"
#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/input.h"
#include "platform/win32/message_clock.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI::testing {

class ControlHost {
public:
    // `layout` is the markup of a whole layout (<SOUI …><root>…</root></SOUI>); `extra` adds
    // pictures and a UI definition "UIDEF:init" when it has one; `prepare` runs on the
    // application before the window is made (to register further controls).
    explicit ControlHost(const std::string& layout, ResourceFiles extra = {},
                         const std::function<void(SApplication&)>& prepare = {})
        : kit(WithLayout(layout, extra), extra.files.contains("UIDEF/init") ? L"UIDEF:init" : nullptr) {
        EXPECT_TRUE(kit.ok) << ToUtf8(kit.app.LastError());
        if (prepare) prepare(kit.app);
        EXPECT_TRUE(host.Create(nullptr)) << ToUtf8(kit.app.LastError());
        host.ShowWindow(SW_SHOW);
        ::SetFocus(host.GetHwnd());
        velmora::win32::testing::PumpPending();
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
    }
    void Click(int x, int y) {
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, x, y);
    }
    void Press(int key) {
        velmora::win32::InjectKey(key, true);
        velmora::win32::InjectKey(key, false);
        velmora::win32::testing::PumpPending();
    }
    void Hold(int key, bool down) {
        velmora::win32::InjectKey(key, down);
        velmora::win32::testing::PumpPending();
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) velmora::win32::InjectChar(c);
        velmora::win32::testing::PumpPending();
    }

    velmora::win32::ScopedVirtualClock clock;
    KitApp kit;
    SHostWnd host{L"LAYOUT:main"};

private:
    static ResourceFiles WithLayout(const std::string& layout, ResourceFiles files) {
        files.Add("LAYOUT", "main", layout);
        return files;
    }
};

}  // namespace SOUI::testing
