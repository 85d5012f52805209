#include "platform/win32/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/win32/command_line.h"
#include "platform/win32/job_object.h"
#include "platform/win32/shell_execute.h"
#include "platform/win32/wide_text.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"

namespace velmora::win32 {
namespace {

using testing::ChildProcess;
using testing::ProcessAlive;

struct Started {
    HANDLE process = nullptr;
    DWORD pid = 0;
};

Started StartHelper(const std::wstring& arguments) {
    std::wstring command = QuoteArgument(Utf8ToWide(testing::ChildHelperPath())) + L" " + arguments;
    STARTUPINFOW startup;
    PROCESS_INFORMATION information;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &information)) {
        ADD_FAILURE() << "CreateProcessW failed with " << GetLastError();
        return {};
    }
    CloseHandle(information.hThread);
    return {information.hProcess, information.dwProcessId};
}

TEST(ProcessTest, ExitCodeAfterTheChildEnds) {
    Started child = StartHelper(L"exit 7");
    ASSERT_EQ(WaitForSingleObject(child.process, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child.process, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_FALSE(TerminateProcess(child.process, 1));  // it has ended already
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(child.process);
}

TEST(ProcessTest, RunningChildTimesOutAndTerminateEndsItWithTheCode) {
    Started child = StartHelper(L"sleep");
    EXPECT_EQ(WaitForSingleObject(child.process, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(child.process, 30), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(child.process, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateProcess(child.process, 1));
    ASSERT_EQ(WaitForSingleObject(child.process, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(child.process, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_FALSE(ProcessAlive(static_cast<pid_t>(child.pid)));
    CloseHandle(child.process);
}

TEST(ProcessTest, MissingProgramIsFileNotFound) {
    std::wstring command = L"NoSuchProgram.exe --x";
    STARTUPINFOW startup;
    PROCESS_INFORMATION information;
    EXPECT_FALSE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ProcessTest, ProgramFoundWithoutItsExeEndingAndNotExecutableRefused) {
    testing::TempEnvironment environment;
    const auto folder = environment.root();
    std::filesystem::copy_file(testing::ChildHelperPath(), folder / "Helper");
    std::ofstream(folder / "Plain.exe") << "data";
    std::wstring command = Utf8ToWide((folder / "Helper.exe").string()) + L" exit 3";
    STARTUPINFOW startup;
    PROCESS_INFORMATION information;
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
    ASSERT_EQ(WaitForSingleObject(information.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(information.hProcess, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(information.hProcess);
    CloseHandle(information.hThread);

    std::wstring plain = Utf8ToWide((folder / "Plain.exe").string());
    EXPECT_FALSE(
        CreateProcessW(nullptr, plain.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &information));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(JobObjectTest, ChildEndsWhenItsOwnerIsKilled) {
    ChildProcess owner({"job-owner"});
    const auto line = owner.ReadLine();
    ASSERT_TRUE(line && line->rfind("child ", 0) == 0) << line.value_or("(nothing)");
    const pid_t child = std::stoi(line->substr(6));
    ASSERT_TRUE(ProcessAlive(child));
    owner.Kill();
    owner.Wait();
    for (int n = 0; n < 1000 && ProcessAlive(child); ++n) ::usleep(5000);
    EXPECT_FALSE(ProcessAlive(child));
}

TEST(JobObjectTest, ClosingTheJobKillsOnlyWithTheLimitSet) {
    for (const bool kill : {true, false}) {
        HANDLE job = CreateJobObjectW(nullptr, L"VelmoraLoading");
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = kill ? JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE : 0;
        ASSERT_TRUE(SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits));
        Started child = StartHelper(L"sleep");
        ASSERT_TRUE(AssignProcessToJobObject(job, child.process));
        CloseHandle(job);
        EXPECT_EQ(WaitForSingleObject(child.process, kill ? 10000 : 50), kill ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << kill;
        TerminateProcess(child.process, 1);
        WaitForSingleObject(child.process, 10000);
        CloseHandle(child.process);
    }
}

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener records what it was given.
        opener_ = environment_.root() / "opener";
        std::ofstream(opener_) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (environment_.root() / "opened").string()
                               << "\"\n";
        std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
        SetDesktopOpenerForTesting(opener_.string());
    }
    void TearDown() override { SetDesktopOpenerForTesting(""); }

    std::string Opened(HANDLE process) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
        CloseHandle(process);
        std::ifstream file(environment_.root() / "opened");
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    testing::TempEnvironment environment_;
    std::filesystem::path opener_;
};

TEST_F(ShellExecuteTest, WebAddressExistingFileAndExistingFolderGoToTheOpener) {
    const auto document = environment_.root() / "plan.dwg";
    std::ofstream(document) << "x";
    const auto folder = environment_.root() / "导出 $(touch x); 'a'";
    std::filesystem::create_directory(folder);
    for (const auto& [target, expected] :
         {std::pair<std::wstring, std::string>{L"https://example.com/a?b=c d", "https://example.com/a?b=c d"},
          {Utf8ToWide(document.string()), document.string()},
          {Utf8ToWide(folder.string()), folder.string()}}) {
        SHELLEXECUTEINFOW info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = target.c_str();
        ASSERT_TRUE(ShellExecuteExW(&info));
        EXPECT_EQ(Opened(info.hProcess), expected);
    }
}

// The states of this process's children ('Z': ended but not reaped).
std::vector<char> ChildStates() {
    std::vector<char> states;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid …; the name may hold spaces and parentheses.
        const auto after_name = line.rfind(')');
        if (after_name == std::string::npos) continue;
        std::istringstream rest(line.substr(after_name + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) states.push_back(state);
    }
    return states;
}

// Pages and folders are opened without waiting for the opener: it is reaped when it ends, with
// nothing else started after it.
TEST_F(ShellExecuteTest, AnOpenerNobodyWaitsForLeavesNoZombie) {
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"https://example.com", nullptr, nullptr, 1)),
              32);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto running = [] {
        const auto states = ChildStates();
        return std::any_of(states.begin(), states.end(), [](char state) { return state != 'Z'; });
    };
    while ((running() || !std::filesystem::exists(environment_.root() / "opened")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(environment_.root() / "opened")) << "the opener did not run";
    while (!ChildStates().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ChildStates().empty()) << "the opener stays behind as a zombie";
}

TEST_F(ShellExecuteTest, OtherSchemesMissingFilesAndOtherVerbsAreRefused) {
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"file:///etc/passwd", nullptr, nullptr, 1)),
              SE_ERR_FNF);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"javascript:alert(1)", nullptr, nullptr, 1)),
              SE_ERR_FNF);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"edit", L"https://example.com", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    EXPECT_FALSE(std::filesystem::exists(environment_.root() / "opened"));
}

TEST_F(ShellExecuteTest, ProgramRunsWithItsParametersAndNoShell) {
    const std::wstring program = Utf8ToWide(testing::ChildHelperPath());
    const auto marker = environment_.root() / "marker";
    const std::wstring parameters = L"exit 4 ; touch " + Utf8ToWide(marker.string());
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    ASSERT_TRUE(ShellExecuteExW(&info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, 4u);
    CloseHandle(info.hProcess);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace velmora::win32
