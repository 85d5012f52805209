#pragma once
// Shared by the dialogs' tests: a kit application with the viewer's resources, the window
// framework's and the viewer's controls, a visible owner window, and each dialog scripted from
// its own loop.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/host_wnd.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/framework_resources.h"
#include "ui/framework/testing/framework_app.h"

std::map<std::string, std::string> ViewerDialogResourceFiles();

namespace SOUI::testing {

// A window of the viewer's size with the drawing tabs' element, which popups follow.
constexpr char kOwnerLayout[] = R"(<SOUI title="VelmoraCAD看图" size="1200,800"><root colorBkgnd="#e9ecf1">
    <window name="oda_tabctrl" pos="180,60,-20,-20" colorBkgnd="#ffffff"/></root></SOUI>)";

class DialogsApp {
public:
    DialogsApp() {
        auto provider = std::make_unique<SResProviderEmbedded>();
        std::wstring error;
        ok = provider->Init(ViewerDialogResourceFiles(), error) && AddFrameworkResources(app);
        app.AddResProvider(std::move(provider));
        auto owner_layout = std::make_unique<SResProviderEmbedded>();
        ok = ok && owner_layout->Init({{"uires.idx", "<resource><LAYOUT><file name=\"test_owner\" path=\"owner\"/></LAYOUT></resource>"},
                                       {"owner", kOwnerLayout}},
                                      error);
        app.AddResProvider(std::move(owner_layout));
        // what the viewer's start-up loads for every window
        for (const wchar_t* definitions : {L"UIDEF:XML_INIT", L"UIDEFGLOBAL:global_skin", L"UIDEFGLOBAL:global_style",
                                           L"UIDEFGLOBAL:global_color", L"UIDEFGLOBAL:dialogs_skin"}) {
            ok = ok && app.InitUiDef(definitions);
        }
        if (!error.empty()) app.SetLastError(error);
        RegisterViewerControls(app);
        owner = velmora::win32::testing::CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr,
                                                          RECT{100, 100, 1300, 900});
    }
    ~DialogsApp() { DestroyWindow(owner); }

    SApplication app{L"VelmoraDialogsTest"};
    bool ok = false;
    velmora::win32::testing::Procedure procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return DefWindowProcW(h, m, w, l);
    };
    HWND owner = nullptr;
};

// A press and release of the left button in the middle of the rectangle (client coordinates).
inline void ClickAt(HWND hwnd, const RECT& rect) {
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
}
inline void Click(SHostWnd& host, const wchar_t* name) {
    host.UpdateLayout();
    ClickAt(host.GetHwnd(), host.FindChildByName(name)->GetWindowRect());
}

// The window rectangle of a dialog while it runs.
inline RECT WindowRectOf(HWND hwnd) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

}  // namespace SOUI::testing
