#pragma once
// The start-up splash: a translucent card with the program's name, a progress bar with its
// percentage and a state line, centred on the screen and kept above other windows.

#include <functional>
#include <string>

#include "platform/soui/host_wnd.h"

namespace velmora::programs {

class SplashLink;

class SplashWindow : public SOUI::SHostWnd {
public:
    SplashWindow();

    // Creates the window centred on the primary monitor at its scale.
    bool Show();
    void SetProgress(int percent);
    void SetState(const std::wstring& text);
    // Commands arrive from the link; an exit destroys the window.
    void Follow(SplashLink* link) { link_ = link; }
    void SetOnDestroyed(std::function<void()> onDestroyed) { onDestroyed_ = std::move(onDestroyed); }

    BOOL ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

protected:
    void OnFinalMessage(HWND) override;

private:
    void ApplyCommands();

    SplashLink* link_ = nullptr;
    std::function<void()> onDestroyed_;
};

}  // namespace velmora::programs
