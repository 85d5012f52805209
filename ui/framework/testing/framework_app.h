#pragma once
// Shared by the framework's tests: a kit application with the framework's resources and the
// test's own layouts, and a dialog that runs a script once its window exists.

#include <functional>
#include <string>

#include "platform/soui/testing/kit_fixture.h"
#include "platform/win32/message_loop.h"
#include "ui/framework/dlg_base.h"
#include "ui/framework/framework_resources.h"

namespace SOUI::testing {

class FrameworkApp {
public:
    explicit FrameworkApp(const ResourceFiles& files) : kit(files) { ok = kit.ok && AddFrameworkResources(kit.app); }
    KitApp kit;
    bool ok = false;
};

// Steps run from the dialog's own loop, as user input would, after WM_INITDIALOG.
template <class Base>
class Scripted : public Base {
public:
    using Base::Base;
    std::function<void(Scripted&)> on_run;
    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
        if (message == WM_INITDIALOG && on_run) PostMessageW(hwnd, kRunScript, 0, 0);
        if (message == kRunScript) {
            on_run(*this);
            return TRUE;
        }
        return Base::ProcessWindowMessage(hwnd, message, wparam, lparam, result);
    }

private:
    static constexpr UINT kRunScript = WM_APP + 77;
};

}  // namespace SOUI::testing
