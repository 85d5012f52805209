#pragma once
// Shared by the popup's tests: the UI kit set up as the popup program sets it up, from the
// popup's resource folder, and the popup's command line.

#include <string>
#include <vector>

#include "notifier/popup_command_line.h"
#include "notifier/popup_resources.h"
#include "platform/soui/application.h"
#include "platform/soui/window.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::testing {

class PopupKit {
public:
    // `options` follow the program path on the popup's command line.
    explicit PopupKit(const std::vector<std::wstring>& options) : app(L"Cad通知服务") {
        ok = AddPopupResources(app, L"" VELMORA_SERVER_TIP_RESOURCES);
        std::vector<const wchar_t*> arguments{L"/opt/Velmora/VelmoraServerTip"};
        for (const auto& option : options) arguments.push_back(option.c_str());
        PopupCommandLine().Parse(static_cast<int>(arguments.size()), arguments.data());
    }

    // A left click in the middle of the element, as the window system delivers it.
    static void Click(HWND host, const SOUI::SWindow& element) {
        const SOUI::CRect rect = element.GetWindowRect();
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        PostMessageW(host, WM_MOUSEMOVE, 0, at);
        PostMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(host, WM_LBUTTONUP, 0, at);
        velmora::win32::testing::PumpPending();
    }

    SOUI::SApplication app;
    bool ok = false;
};

}  // namespace velmora::testing
