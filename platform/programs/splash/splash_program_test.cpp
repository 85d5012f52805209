// QmSetupLoading run as the viewer runs it: a real process on the other end of the viewer's pipe.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/programs/splash_protocol.h"
#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/named_pipe.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace velmora::programs {
namespace {

using namespace std::chrono_literals;
using velmora::testing::ChildProcess;

// Must stay the same text as the --pipename value in StartSplash, or the splash looks for a pipe
// that nobody has created.
constexpr wchar_t kPipeName[] = L"\\\\.\\pipe\\Velmora";

class SplashProgram : public ::testing::Test {
protected:
    // The pipe is created before a test starts its splash, since the splash is the side that
    // connects. It has a single instance, so a test can serve one splash at a time.
    void SetUp() override {
        pipe_ = CreateNamedPipeW(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                 10240, 10240, 0, nullptr);
        ASSERT_NE(pipe_, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    }

    std::unique_ptr<ChildProcess> StartSplash(pid_t viewer) {
        return std::make_unique<ChildProcess>(
            VELMORA_SPLASH_PROGRAM,
            std::vector<std::string>{"--pipename", "\\\\.\\pipe\\Velmora", "--pid", std::to_string(viewer),
                                     "--resoure_dir", "loading_uires"});
    }

    // The five bytes the splash sends first, as the viewer looks for them.
    std::string Greeting(ChildProcess& splash) {
        // The 20 seconds are only an upper bound. A splash that dies first ends the loop at once,
        // and the short or empty result then fails the caller's comparison.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        DWORD available = 0;
        while (std::chrono::steady_clock::now() < deadline && velmora::testing::ProcessAlive(splash.pid())) {
            // Peeking takes nothing out of the pipe and does not wait, so a silent splash cannot
            // hang the test in ReadFile.
            if (PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr) && available >= kSplashGreetingSize) break;
            std::this_thread::sleep_for(10ms);
        }
        // Everything waiting is read, not just five bytes, so a splash that sent more than the
        // greeting by then fails the comparison with "READY" too.
        std::string bytes(available, '\0');
        DWORD read = 0;
        if (available > 0) ReadFile(pipe_, bytes.data(), available, &read, nullptr);
        bytes.resize(read);
        return bytes;
    }

    void Send(const std::string& lines) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(pipe_, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr));
    }

    velmora::testing::TempEnvironment environment_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

TEST_F(SplashProgram, GreetsFollowsTheViewersLinesAndEndsOnExit) {
    auto splash = StartSplash(::getpid());
    ASSERT_EQ(Greeting(*splash), "READY");
    Send("state:加载中...\nprogress:30\n");
    // Several lines in one write, with the exit last: the splash has to split them itself and
    // reach the exit to end with 0.
    Send("progress:60\nprogress:80\nprogress:100\nexit:\n");
    EXPECT_EQ(splash->Wait(10s), 0);
}

TEST_F(SplashProgram, EndsWithinASecondWhenTheConnectionDrops) {
    auto splash = StartSplash(::getpid());
    ASSERT_EQ(Greeting(*splash), "READY");
    Send("progress:30\n");
    CloseHandle(pipe_);
    // Reset so that TearDown does not close the same handle a second time.
    pipe_ = INVALID_HANDLE_VALUE;
    EXPECT_EQ(splash->Wait(1s), 0);
}

TEST_F(SplashProgram, EndsWithinASecondWhenTheViewerIsKilledMidStart) {
    // A sleeping process stands in for the viewer, because the splash knows the viewer's process
    // only by its pid and the test cannot kill itself.
    ChildProcess viewer("sleep", {"60"});
    auto splash = StartSplash(viewer.pid());
    ASSERT_EQ(Greeting(*splash), "READY");
    Send("state:加载中...\nprogress:30\n");
    viewer.Kill();
    viewer.Wait();
    // The pipe stays open here: the splash notices the viewer's end by itself.
    EXPECT_EQ(splash->Wait(1s), 0);
}

TEST_F(SplashProgram, RefusesAnIncompleteCommandLineOrAMissingPipe) {
    // In order: no --pid, a pid with letters after its digits, no --pipename, and a pipe name that
    // nobody serves. The fixture's pipe exists throughout, so the first two are not refused for
    // want of a pipe.
    const std::vector<std::vector<std::string>> commandLines = {
        {"--pipename", "\\\\.\\pipe\\Velmora", "--resoure_dir", "loading_uires"},
        {"--pipename", "\\\\.\\pipe\\Velmora", "--pid", "12ab", "--resoure_dir", "loading_uires"},
        {"--pid", "1", "--resoure_dir", "loading_uires"},
        {"--pipename", "\\\\.\\pipe\\NoViewerHere", "--pid", "1", "--resoure_dir", "loading_uires"},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ChildProcess splash(VELMORA_SPLASH_PROGRAM, arguments);
        EXPECT_EQ(splash.Wait(10s), 1);
    }
}

}  // namespace
}  // namespace velmora::programs
