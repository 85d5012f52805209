#pragma once
// Steps that run one after another inside a nested message loop (a pop-up's, a menu's): each
// step is a message to a hidden window, posted when the previous step and the input it queued
// have been handled.

#include <functional>
#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace SOUI::testing {

class InputScript {
public:
    InputScript() : window_(velmora::win32::testing::CreateTestWindow(&procedure_, WS_POPUP)) {
        procedure_ = [this](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message != kStep) return DefWindowProcW(hwnd, message, wparam, lparam);
            const auto index = static_cast<std::size_t>(wparam);
            if (index < steps_.size()) {
                steps_[index]();
                PostMessageW(window_, kStep, index + 1, 0);
            }
            return 0;
        };
    }
    ~InputScript() { DestroyWindow(window_); }
    InputScript& Then(std::function<void()> step) {
        steps_.push_back(std::move(step));
        return *this;
    }
    // Queues the first step; the loop that runs next takes it.
    void Start() { PostMessageW(window_, kStep, 0, 0); }

private:
    static constexpr UINT kStep = WM_USER + 77;
    velmora::win32::testing::Procedure procedure_;
    HWND window_;
    std::vector<std::function<void()>> steps_;
};

}  // namespace SOUI::testing
