// The boxes of the start-up that come before the program has any window (a partner library
// missing), shown on the desktop and answered there, in a real second process. With
// VELMORA_SCREENSHOT_DIR set, the pictures are saved there as online-start-box-<case>.png.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_environment.h"
#include "testing/window_pixels.h"
#include "testing/x_desktop.h"

namespace {

struct StartBox {
    const char* name;
    std::vector<const char*> libraries;  // what the program folder holds
    const char* title;
    int status;  // how the program ends once the box is answered
};

TEST(StartBoxesOnTheDesktop, AMissingPartnerLibraryIsSaidBeforeAnyWindow) {
    velmora::testing::XDesktop desktop;
    if (!desktop.connected()) GTEST_SKIP() << "needs a desktop (run under xvfb-run)";
    const StartBox cases[] = {
        {"account", {}, "Tip", 255},
        {"crash-catcher", {"libMorvane.so", "libmorvane.so"}, "提示", 3},
    };
    for (const StartBox& c : cases) {
        SCOPED_TRACE(c.name);
        velmora::testing::TempEnvironment environment;
        const auto folder = environment.root() / "program";
        std::filesystem::create_directories(folder);
        for (const char* library : c.libraries)
            std::filesystem::create_symlink(std::filesystem::path(VELMORA_PARTNER_DIR) / library, folder / library);
        velmora::testing::ChildProcess child(
            {folder.string(), (environment.root() / "config.ini").string(), "desktop-boxes"});

        unsigned long box = 0;
        velmora::testing::Pixels shown;
        for (int tries = 0; tries < 200 && shown.width == 0; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            box = desktop.ShownWindowTitled(c.title);
            if (box) shown = desktop.ShownPixels(box);
        }
        ASSERT_NE(box, 0u) << "no box was shown";
        ASSERT_GT(shown.width, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn
        if (const char* pictures = std::getenv("VELMORA_SCREENSHOT_DIR"))
            desktop.ShownPixels(box).SavePng(std::string(pictures) + "/online-start-box-" + c.name + ".png");
        desktop.FocusWindow(box);
        desktop.Key(XK_Return, true);
        desktop.Key(XK_Return, false);
        EXPECT_EQ(child.Wait(), c.status);
    }
}

}  // namespace
