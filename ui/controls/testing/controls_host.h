#pragma once
// Shared by the controls' tests: the kit's control host with the viewer's controls registered,
// its layout brought up to date after each input, on a virtual clock.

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

}  // namespace SOUI::testing
