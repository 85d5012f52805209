#include "e2e/window_manager.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace velmora::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the desktop has (or no longer has) a window manager; whether it came to that.
bool WaitForManager(testing::XDesktop& desktop, bool wanted) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (desktop.WindowManagerRunning() == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

WindowManager::WindowManager(testing::XDesktop& desktop, const std::filesystem::path& log) : desktop_(desktop) {
    if (desktop_.WindowManagerRunning()) return;  // another one's desktop: not ours to replace
    process_ = std::make_unique<ViewerProcess>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, log);
    running_ = WaitForManager(desktop_, true);
}

WindowManager::~WindowManager() {
    if (!process_) return;
    process_->Kill();
    process_->Wait(std::chrono::seconds(10));
    WaitForManager(desktop_, false);
}

}  // namespace velmora::e2e
