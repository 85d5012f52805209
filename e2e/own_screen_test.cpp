// The tests' own screens: every server ended leaves its display number free again, and a number
// whose server was killed long ago is taken over, so that runs after runs still find a screen.

#include "e2e/own_screen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;

fs::path LockOf(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }

// A process id that no process has any more: a child that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(OwnScreen, TakesOverANumberItsKilledServerLeftAndFreesItsOwnAtTheEnd) {
    if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
    // The first number without a lock gets one as a killed server leaves it: its process number
    // and a line end. (When every number has one, killed servers left them all.)
    int stale = 150;
    while (stale < 250 && fs::exists(LockOf(stale))) ++stale;
    if (stale < 250) std::ofstream(LockOf(stale)) << "      " << EndedProcess() << "\n";
    std::string display;
    {
        OwnScreen screen(640, 480, "/dev/null");
        ASSERT_TRUE(screen.running()) << "no display number was free for a server";
        display = std::getenv("DISPLAY");
        if (stale < 250) {
            EXPECT_EQ(display, ":" + std::to_string(stale));
        }
    }
    EXPECT_FALSE(fs::exists(LockOf(std::stoi(display.substr(1))))) << "the server of " << display << " left its lock";
}

}  // namespace
}  // namespace velmora::e2e
