#include "e2e/own_screen.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmora::e2e {

namespace fs = std::filesystem;

namespace {

// Waits until the server takes connections; false once it has ended or after the time-out.
bool Answers(const std::string& display, ViewerProcess& server) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && server.Running()) {
        if (Display* connection = XOpenDisplay(display.c_str())) {
            XCloseDisplay(connection);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

OwnScreen::OwnScreen(int width, int height, const fs::path& log) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The first display number no other server holds; another test's server may take the same
    // one meanwhile, and then this one ends at once and the next number is tried.
    for (int number = 150; number < 250 && !server_; ++number) {
        if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
        const std::string display = ":" + std::to_string(number);
        auto server = std::make_unique<ViewerProcess>(
            std::vector<std::string>{"/usr/bin/Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"}, log);
        if (!Answers(display, *server)) continue;
        if (const char* before = std::getenv("DISPLAY")) previous_display_ = before;
        setenv("DISPLAY", display.c_str(), 1);
        server_ = std::move(server);
    }
}

OwnScreen::~OwnScreen() {
    if (!server_) return;
    if (previous_display_)
        setenv("DISPLAY", previous_display_->c_str(), 1);
    else
        unsetenv("DISPLAY");
    server_->Kill();
    server_->Wait(std::chrono::seconds(10));
}

}  // namespace velmora::e2e
