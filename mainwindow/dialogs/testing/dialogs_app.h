#pragma once
// Shared by the dialogs' tests: a kit application with the viewer's resources, the window
// framework's and the viewer's controls, a visible owner window, and each dialog scripted from
// its own loop.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/soui/application.h"
#include "platform/soui/res_provider.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"
#include "ui/controls/register_controls.h"
#include "ui/framework/framework_resources.h"
#include "ui/framework/testing/framework_app.h"

std::map<std::string, std::string> ViewerDialogResourceFiles();

namespace SOUI::testing {

class DialogsApp {
public:
    DialogsApp() {
        auto provider = std::make_unique<SResProviderEmbedded>();
        std::wstring error;
        ok = provider->Init(ViewerDialogResourceFiles(), error) && AddFrameworkResources(app);
        app.AddResProvider(std::move(provider));
        // The viewer's start-up loads the dialogs' skins the same way.
        auto init = std::make_unique<SResProviderEmbedded>();
        ok = ok &&
             init->Init({{"uires.idx", "<resource><UIDEF><file name=\"init\" path=\"init\"/></UIDEF></resource>"},
                         {"init", "<uidef><skin src=\"UIDEF:dialogs_skin\"/></uidef>"}},
                        error);
        app.AddResProvider(std::move(init));
        ok = ok && app.InitUiDef(L"UIDEF:init");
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

// The window rectangle of a dialog while it runs.
inline RECT WindowRectOf(HWND hwnd) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

}  // namespace SOUI::testing
