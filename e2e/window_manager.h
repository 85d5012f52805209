#pragma once
// A window manager (Openbox) on the test's desktop while the object lives, as most users have
// one: it frames, places, maximises and restores windows itself and moves them on a drag.

#include <filesystem>
#include <memory>

#include "e2e/viewer_user.h"

namespace velmora::e2e {

class WindowManager {
public:
    // Starts it and waits until it manages the screen; running() tells whether it does.
    WindowManager(testing::XDesktop& desktop, const std::filesystem::path& log);
    // Ends it and waits until the screen has none.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return running_; }

private:
    testing::XDesktop& desktop_;
    std::unique_ptr<ViewerProcess> process_;
    bool running_ = false;
};

}  // namespace velmora::e2e
