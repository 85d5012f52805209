#pragma once
// Shared by the controls' tests: the kit's control host with the viewer's controls registered,
// its layout brought up to date after each input, on a virtual clock; and a second window of its
// layout for tests of tips.

#include <string>

#include "platform/soui/testing/control_host.h"
#include "ui/controls/register_controls.h"

namespace SOUI::testing {

class ControlsHost : public ControlHost {
public:
    explicit ControlsHost(const std::string& layout, ResourceFiles files = {})
        : ControlHost(layout, std::move(files), RegisterViewerControls) {
        host.UpdateLayout();
    }

    void Mouse(UINT message, int x, int y, WPARAM keys = 0) {
        ControlHost::Mouse(message, x, y, keys);
        host.UpdateLayout();
    }
    void Advance(std::uint64_t ms) {
        clock.Advance(ms);
        velmora::win32::testing::PumpPending();
        host.UpdateLayout();
    }
};

// A second window of a host's layout whose tooltip the given factory makes, for the tips the
// elements give as the pointer moves over them.
class TipHost {
public:
    TipHost(ControlHost& ui, ITooltipFactory& factory) : app_(ui.kit.app), kits_(app_.GetTooltipFactory()) {
        app_.SetTooltipFactory(&factory);
        EXPECT_TRUE(host.Create(nullptr)) << ToUtf8(app_.LastError());
        host.ShowWindow(SW_SHOW);
    }
    ~TipHost() {
        host.DestroyWindow();
        app_.SetTooltipFactory(kits_);
    }
    void Move(int x, int y) {
        PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        velmora::win32::testing::PumpPending();
    }

    SHostWnd host{L"LAYOUT:main"};

private:
    SApplication& app_;
    ITooltipFactory* const kits_;
};

}  // namespace SOUI::testing
