#include "app/startup/startup_pipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/wait_clock.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/process.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using velmora::testing::ChildProcess;
using velmora::testing::ProcessAlive;

std::string SplashLog(const velmora::testing::TempEnvironment& environment) {
    std::ifstream in(environment.tempDir() / "splash.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for a condition the real peer brings about; fails the test after ten seconds.
template <class Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A wait clock that moves only when waited on. Before it lets the first wait pass it gives the
// real splash the chance to do what it does first (greet, or not), so that the outcome does not
// depend on how fast the splash starts.
struct SplashClock {
    explicit SplashClock(const velmora::testing::TempEnvironment& environment) {
        previous = SetWaitClockForTesting({[this] { return now; },
                                           [this, &environment](DWORD ms) {
                                               if (waits++ == 0) {
                                                   Eventually([&] { return SplashLog(environment).find("waiting") != std::string::npos; });
                                               }
                                               now += ms;
                                           }});
    }
    ~SplashClock() { SetWaitClockForTesting(previous); }
    DWORD now = 1000;
    int waits = 0;
    WaitClock previous;
};

struct SplashCase {
    const char* behaviour;
    SplashGreeting greeting;
};

TEST(StartupPipeTest, GreetingIsTakenOnlyWhenExactlyFiveBytesWait) {
    const SplashCase cases[] = {
        {"greet", SplashGreeting::Received},
        {"split", SplashGreeting::Received},  // two and three bytes: accepted once all five wait
        {"quit", SplashGreeting::ChildEnded},
    };
    for (const auto& c : cases) {
        velmora::testing::TempEnvironment environment;
        CStartupPipe pipe;
        pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
        EXPECT_EQ(pipe.Start(velmora::win32::Utf8ToWide(c.behaviour)), kChildStarted) << c.behaviour;
        EXPECT_EQ(pipe.Greeting(), c.greeting) << c.behaviour;
        pipe.Exit();
    }
}

TEST(StartupPipeTest, SplashThatDoesNotGreetIsEndedAfterItsTime) {
    for (const char* behaviour : {"silent", "long"}) {  // nothing, or seven bytes instead of five
        velmora::testing::TempEnvironment environment;
        CStartupPipe pipe;
        pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
        SplashClock clock(environment);
        EXPECT_EQ(pipe.Start(velmora::win32::Utf8ToWide(behaviour)), kChildStarted) << behaviour;
        EXPECT_EQ(clock.waits, 0) << behaviour << ": the start waited for the greeting";
        clock.now += 2000;  // the caller builds its window meanwhile: the time counts from the start
        pipe.SetState("加载中...");
        EXPECT_EQ(pipe.Greeting(), SplashGreeting::TimedOut) << behaviour;
        EXPECT_EQ(clock.now - 1000, kSplashGreetingWaitMs) << behaviour;
        const pid_t splash = static_cast<pid_t>(GetProcessId(pipe.ProcessHandle()));
        EXPECT_TRUE(Eventually([&] { return !ProcessAlive(splash); })) << behaviour;
        pipe.Exit();  // nothing left to wait for
    }
}

TEST(StartupPipeTest, StartDoesNotWaitForTheGreetingAndTheLinesFollowIt) {
    velmora::testing::TempEnvironment environment;
    CStartupPipe pipe;
    pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
    ASSERT_EQ(pipe.Start(L"late"), kChildStarted);  // greets only when told below
    ASSERT_TRUE(Eventually([&] { return SplashLog(environment).find("connected") != std::string::npos; }));
    EXPECT_EQ(SplashLog(environment).find("waiting"), std::string::npos);
    std::ofstream(environment.tempDir() / "greet-now").put('\n');
    pipe.SetState("加载中...");
    pipe.SetProgress(30);
    EXPECT_EQ(pipe.Greeting(), SplashGreeting::Received);
    pipe.Exit();
    const std::string log = SplashLog(environment);
    EXPECT_EQ(log.substr(log.find("connected")), "connected\nwaiting\nstate:加载中...\nprogress:30\nexit:\n");
}

TEST(StartupPipeTest, SplashHearsProgressStateAndExitAsLines) {
    velmora::testing::TempEnvironment environment;
    CStartupPipe pipe;
    pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
    ASSERT_EQ(pipe.Start(L"greet"), kChildStarted);
    ASSERT_EQ(pipe.Greeting(), SplashGreeting::Received);
    pipe.SetProgress(30);
    pipe.SetProgress(150);
    pipe.SetProgress(-5);
    pipe.SetState("加载中...");
    pipe.Exit();
    EXPECT_EQ(SplashLog(environment).substr(SplashLog(environment).find("waiting")),
              "waiting\nprogress:30\nprogress:100\nprogress:0\nstate:加载中...\nexit:\n");
}

TEST(StartupPipeTest, MissingSplashProgramIsReportedAndLeavesNothingToWaitFor) {
    velmora::testing::TempEnvironment environment;
    CStartupPipe pipe;
    // The pipe is a socket in a folder of the user's alone.
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(environment.runtimeDir())) {
        if (!entry.is_socket() || entry.path().filename().string().find("Velmora") == std::string::npos) continue;
        found = true;
        for (fs::path folder = entry.path().parent_path(); folder != environment.runtimeDir(); folder = folder.parent_path()) {
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
        }
    }
    EXPECT_TRUE(found) << "no socket of the splash pipe in the runtime folder";
    pipe.SetProgram((environment.root() / "no-such-splash").wstring());
    EXPECT_EQ(pipe.Start(L"loading_uires"), kChildNotFound);
    pipe.SetProgress(50);  // a pipe without its client takes the line without complaint
    pipe.Exit();
}

TEST(StartupPipeTest, HungSplashIsEndedWhenTheExitWaitRunsOut) {
    velmora::testing::TempEnvironment environment;
    CStartupPipe pipe;
    pipe.SetProgram(velmora::win32::Utf8ToWide(VELMORA_TEST_SPLASH));
    ASSERT_EQ(pipe.Start(L"hang"), kChildStarted);
    ASSERT_EQ(pipe.Greeting(), SplashGreeting::Received);
    const pid_t splash = static_cast<pid_t>(GetProcessId(pipe.ProcessHandle()));
    SplashClock clock(environment);
    pipe.Exit();
    EXPECT_EQ(clock.now - 1000, CStartupPipe::kExitWaitMs);
    EXPECT_TRUE(Eventually([&] { return !ProcessAlive(splash); }));
}

TEST(StartupPipeTest, SplashEndsWithTheViewerThatWasKilled) {
    velmora::testing::TempEnvironment environment;
    ChildProcess viewer({"viewer-with-splash", "hang"});
    ASSERT_EQ(viewer.ReadLine(), "started 0");
    const auto line = viewer.ReadLine();
    ASSERT_TRUE(line && line->starts_with("splash "));
    const pid_t splash = std::stoi(line->substr(7));
    ASSERT_TRUE(ProcessAlive(splash));
    viewer.Kill();
    viewer.Wait();
    EXPECT_TRUE(Eventually([&] { return !ProcessAlive(splash); }));
}

}  // namespace
