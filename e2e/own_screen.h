#pragma once
// A desktop of a given size for the test's life: an X server of its own (Xvfb) that becomes the
// DISPLAY of everything started meanwhile, for what a user meets only on a smaller or larger
// screen than the one the tests run on. The DISPLAY before it comes back when it ends.

#include <memory>
#include <optional>
#include <string>

#include "e2e/viewer_user.h"

namespace velmora::e2e {

class OwnScreen {
public:
    OwnScreen(int width, int height, const std::filesystem::path& log);
    ~OwnScreen();
    OwnScreen(const OwnScreen&) = delete;
    OwnScreen& operator=(const OwnScreen&) = delete;

    bool running() const { return server_ != nullptr; }

private:
    std::unique_ptr<ViewerProcess> server_;
    std::optional<std::string> previous_display_;
};

}  // namespace velmora::e2e
