/*
 * Runs a real helper program to check starting, waiting, terminating and output redirection, then
 * the pipe server together with the splash functions. The helper's first argument selects what it
 * does, such as exiting with a code, sleeping or connecting to a pipe. Waits for a child's end are
 * mostly bounded by 10 seconds, so a hanging helper fails a test instead of blocking the run. The
 * pipe tests share one fixed pipe name and depend on the fixture closing it each time.
 */
#include "foundation/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/splash_pipe.h"
#include "foundation/wait_clock.h"
#include "platform/win32/file_api.h"
#include "platform/win32/named_pipe.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace {

using velmora::win32::Utf8ToWide;

const std::wstring kHelper = Utf8ToWide(velmora::testing::ChildHelperPath());

TEST(ChildProcessTest, StartWaitAndExitCode) {
    CChildProcess child;
    ASSERT_EQ(child.Start(kHelper, {L"exit", L"5"}, true), kChildStarted);
    EXPECT_EQ(child.GetCommandText(), kHelper + L" exit 5");
    DWORD code = 0;
    ASSERT_TRUE(child.WaitFor(10000, code));
    EXPECT_EQ(code, 5u);
    // The process handle stays signalled after the end, so a second wait that only polls succeeds
    // too.
    EXPECT_TRUE(child.Wait(false, code));
}

TEST(ChildProcessTest, RunningChildIsNotWaitedForAndTerminateGivesCodeOne) {
    CChildProcess child;
    ASSERT_EQ(child.Start(kHelper, {L"sleep"}, false), kChildStarted);
    // An arbitrary start value: still 77 after both failed waits, it shows that they do not write
    // the code.
    DWORD code = 77;
    EXPECT_FALSE(child.Wait(false, code));
    EXPECT_FALSE(child.WaitFor(20, code));
    EXPECT_EQ(code, 77u);
    EXPECT_TRUE(child.Terminate());
    // Terminating only begins the end of a process, so the exit code is read after a wait.
    ASSERT_TRUE(child.WaitFor(10000, code));
    EXPECT_EQ(code, 1u);
}

TEST(ChildProcessTest, StartFailures) {
    CChildProcess child;
    EXPECT_EQ(child.Start(L"QmNoSuchProgram.exe", {L"--pid", L"1"}, false), kChildNotFound);
    EXPECT_EQ(child.Start(L"p", {std::wstring(32765, L'x')}, false), kChildOtherFailure);  // 32768 with its blanks
    EXPECT_EQ(child.ShellStart(L"/no/such/Tessaly.exe", {}, true), kChildNotFound);
    // One character over kParametersLimit; exactly 8192 would be accepted, as no extra blank is
    // counted here.
    EXPECT_EQ(child.ShellStart(kHelper, {std::wstring(8193, L'x')}, true), kChildOtherFailure);
    DWORD code = 0;
    // The failed starts left the process handle null; otherwise this infinite wait could hang.
    EXPECT_TRUE(child.Wait(true, code));  // no child: nothing to wait for
    EXPECT_TRUE(child.Terminate());
}

TEST(ChildProcessTest, ShellStartWithoutArgumentsPassesAnEmptyText) {
    CChildProcess child;
    ASSERT_EQ(child.ShellStart(kHelper, {}, true), kChildStarted);
    // The shell start records only the parameters, not the program, so the text is empty.
    EXPECT_EQ(child.GetCommandText(), L"");
    DWORD code = 0;
    ASSERT_TRUE(child.WaitFor(10000, code));
    EXPECT_EQ(code, 2u);  // the helper's answer to a missing part
}

TEST(ChildProcessTest, StandardOutputGoesToTheGivenFile) {
    velmora::testing::TempEnvironment environment;
    const auto path = environment.root() / "out.txt";
    HANDLE output = CreateFileW(Utf8ToWide(path.string()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
    {
        // The block ends the child's lifetime before the file is read; without it the line might
        // not be written yet.
        CChildProcess child;
        child.SetStdOutput(output);
        ASSERT_EQ(child.Start(kHelper, {L"args", L"one"}, true), kChildStarted);
    }  // the destructor waits for the child
    CloseHandle(output);
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[one]");
}

// Gives each test a fresh pipe with a single instance under the same name.
class SplashPipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        pipe_ = std::make_unique<CNamedPipeServer>(
            L"\\\\.\\pipe\\Velmora",
            FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | WRITE_DAC | PIPE_ACCESS_DUPLEX,
            PIPE_REJECT_REMOTE_CLIENTS, 1, 10240, 10240, 0, nullptr);
        ASSERT_NE(pipe_->GetHandle(), INVALID_HANDLE_VALUE);
    }
    // The pipe class has no destructor that closes the handle, so leaving this out would make the
    // next test's SetUp fail.
    void TearDown() override { pipe_->Close(); }

    velmora::testing::TempEnvironment environment_;
    std::unique_ptr<CNamedPipeServer> pipe_;
};

TEST_F(SplashPipeTest, GreetingWithinTheTimeAndLinesAfterIt) {
    velmora::testing::ChildProcess watcher({"pipe-client", "Velmora", std::string(kSplashGreeting)});
    CChildProcess splash;  // the greeting comes from the watcher; this child only has to live
    ASSERT_EQ(splash.Start(kHelper, {L"sleep"}, false), kChildStarted);
    // Reading this first makes sure that the watcher has connected before the wait for its
    // greeting begins.
    ASSERT_EQ(watcher.ReadLine(), "connected");
    EXPECT_EQ(WaitForSplashGreeting(pipe_->GetHandle(), splash), SplashGreeting::Received);
    EXPECT_TRUE(WriteSplashLine(pipe_->GetHandle(), SplashStateLine("加载中...")));
    // Progress is limited to 0 to 100: the expected lines below show 150 sent as 100 and -5 as 0.
    for (int value : {30, 150, -5}) EXPECT_TRUE(WriteSplashLine(pipe_->GetHandle(), SplashProgressLine(value)));
    EXPECT_TRUE(WriteSplashLine(pipe_->GetHandle(), SplashExitLine()));
    for (const char* expected :
         {"line state:加载中...", "line progress:30", "line progress:100", "line progress:0", "line exit:"}) {
        EXPECT_EQ(watcher.ReadLine(), expected);
    }
    // Spares the destructor its wait of up to 30 seconds for a helper that is still asleep.
    splash.Terminate();
}

TEST_F(SplashPipeTest, SilentPeerTimesOutAndIsTerminated) {
    int sleeps = 0;
    // The replaced sleep only counts, so the time limit of 50 sleeps passes without real delay.
    // The lambda refers to the local counter, so the previous clock must be put back before the
    // test ends.
    const WaitClock previous = SetWaitClockForTesting({nullptr, [&](DWORD) { ++sleeps; }});
    CChildProcess splash;
    ASSERT_EQ(splash.Start(kHelper, {L"pipe-client", L"Velmora"}, false), kChildStarted);  // connects, never greets
    EXPECT_EQ(WaitForSplashGreeting(pipe_->GetHandle(), splash), SplashGreeting::TimedOut);
    SetWaitClockForTesting(previous);
    EXPECT_EQ(sleeps, 50);
    DWORD code = 0;
    ASSERT_TRUE(splash.WaitFor(10000, code));
    // Code 1 is what CChildProcess::Terminate gives, so the timed-out wait ended the child itself.
    EXPECT_EQ(code, 1u);
}

TEST_F(SplashPipeTest, ChildThatEndsStopsTheWait) {
    CChildProcess splash;
    ASSERT_EQ(splash.Start(kHelper, {L"exit", L"0"}, false), kChildStarted);
    DWORD code = 0;
    // The child has surely ended before the greeting wait starts, so the result does not depend on
    // timing.
    ASSERT_TRUE(splash.WaitFor(10000, code));
    EXPECT_EQ(WaitForSplashGreeting(pipe_->GetHandle(), splash), SplashGreeting::ChildEnded);
}

TEST_F(SplashPipeTest, WaitForClientWithATimeOut) {
    EXPECT_EQ(pipe_->WaitForClient(20), INVALID_HANDLE_VALUE);
    HANDLE client =
        CreateFileW(L"\\\\.\\pipe\\Velmora", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // The client is already there when this second wait connects, and the earlier timeout has not
    // spoiled the pipe. The handle returned is the server's own, not the client's.
    EXPECT_EQ(pipe_->WaitForClient(10000), pipe_->GetHandle());
    CloseHandle(client);
}

}  // namespace
