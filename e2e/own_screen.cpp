#include "e2e/own_screen.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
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

// Whether an X server holds the display number: its lock file names a process that still runs. A
// server that was killed leaves its lock behind, and the next server on the number clears it.
bool Held(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    if (!lock) return false;
    pid_t pid = 0;
    if (!(lock >> pid) || pid <= 0) return true;  // being written: its server is starting
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

OwnScreen::OwnScreen(int width, int height, const fs::path& log) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The first display number no other server holds; another test's server may take the same
    // one meanwhile, and then this one ends at once and the next number is tried.
    for (int number = 150; number < 250 && !server_; ++number) {
        if (Held(number)) continue;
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
    // Asked to end, the server takes its lock file and socket along; killed, it would leave them.
    server_->End(std::chrono::seconds(5));
}

}  // namespace velmora::e2e
