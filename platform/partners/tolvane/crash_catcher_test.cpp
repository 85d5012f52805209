/*
 * Crashes a child process on purpose and judges the crash catcher from outside, since a caught
 * crash still ends the process. The child loads the library, registers an observer and crashes as
 * its arguments say. RunCrashingChild collects what it printed and how it ended, and CrashRecords
 * lists the files left in the temporary data home. That environment has to exist before the child
 * starts, so each test creates it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/program_version.h"
#include "testing/child_process.h"
#include "testing/temp_environment.h"
#include "testing/sanitizers.h"

namespace velmora::tolvane {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct CrashCase {
    // Passed to the child as the way to crash and also used as the test name's suffix, so each
    // value must be unique and alphanumeric.
    const char* how;
    int signal;
    const char* name;
    const char* code;
};

// A missing folder counts as no records; without the check, directory_iterator would throw. The
// order of the paths is unspecified.
std::vector<std::filesystem::path> CrashRecords(const velmora::testing::TempEnvironment& environment) {
    std::vector<std::filesystem::path> records;
    const auto folder = environment.dataHome() / "Velmora/crash";
    if (!std::filesystem::exists(folder)) return records;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) records.push_back(entry.path());
    return records;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ChildRun {
    std::vector<std::string> lines;
    // An empty status equals no number, so the comparisons with 128 + signal fail on it.
    std::optional<int> status;
};

// Reads the output to its end before waiting, so the lines are complete once the status is known.
ChildRun RunCrashingChild(const std::vector<std::string>& arguments) {
    velmora::testing::ChildProcess child(arguments);
    ChildRun run;
    while (auto line = child.ReadLine()) run.lines.push_back(*line);
    run.status = child.Wait();
    return run;
}

class CrashCatcherTest : public ::testing::TestWithParam<CrashCase> {
protected:
    velmora::testing::TempEnvironment environment_;
};

TEST_P(CrashCatcherTest, ACrashLeavesOneRecordCallsTheObserverOnceAndEndsWithTheSignal) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the sanitizers catch a crash before the crash catcher does and end the process their own way";
    const CrashCase& crash = GetParam();
    const ChildRun run = RunCrashingChild({VELMORA_TOLVANE_LIBRARY, crash.how});

    // The status encodes the fatal signal: SIGABRT, 6 on Linux, gives 134.
    EXPECT_EQ(run.status, 128 + crash.signal);
    // Stops here on any other count, because the next checks index both lines. The first comes
    // from registration, the second from the crash.
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    EXPECT_THAT(run.lines[0], StartsWith("user-info "));
    EXPECT_THAT(run.lines[1], StartsWith(std::string("caught ") + crash.code + " " + crash.name + " at 0x"));

    const auto records = CrashRecords(environment_);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_THAT(run.lines[1], HasSubstr("record " + records[0].string()));
    const std::string record = ReadFile(records[0]);
    // For "segv" on Linux the record has to open with "signal: 11 (SIGSEGV)".
    EXPECT_THAT(record, StartsWith("signal: " + std::to_string(crash.signal) + " (" + crash.name + ")\naddress: 0x"));
    EXPECT_THAT(record, HasSubstr("\nprogram: " + velmora::testing::ChildHelperPath() + "\n"));
    EXPECT_THAT(record, HasSubstr("\nversion: " VELMORA_VERSION "\ncode: " + std::string(crash.code) + "\n"));
    // The backtrace names the crashing program's frames.
    const auto backtrace = record.substr(record.find("backtrace:\n"));
    EXPECT_THAT(backtrace, HasSubstr("tolvane_crash_child("));
}

// "overflow" expects the same signal and code as "segv", but its stack is used up, so it passes
// only if the handler runs on another stack.
INSTANTIATE_TEST_SUITE_P(Signals, CrashCatcherTest,
                         ::testing::Values(CrashCase{"segv", SIGSEGV, "SIGSEGV", "0xc0000005"},
                                           CrashCase{"overflow", SIGSEGV, "SIGSEGV", "0xc0000005"},
                                           CrashCase{"bus", SIGBUS, "SIGBUS", "0xc0000005"},
                                           CrashCase{"fpe", SIGFPE, "SIGFPE", "0xc0000094"},
                                           CrashCase{"ill", SIGILL, "SIGILL", "0xc000001d"},
                                           CrashCase{"abort", SIGABRT, "SIGABRT", "0x40000015"}),
                         [](const auto& info) { return std::string(info.param.how); });

// The observer prints its line and then writes through null. The status is therefore that of the
// second crash, SIGSEGV, while the line and the single record still belong to the abort.
TEST(CrashCatcherObserverTest, AnObserverThatCrashesTooEndsTheProcessWithoutASecondRecord) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the sanitizers catch a crash before the crash catcher does and end the process their own way";
    velmora::testing::TempEnvironment environment;
    const ChildRun run = RunCrashingChild({VELMORA_TOLVANE_LIBRARY, "abort", "observer-crashes"});

    EXPECT_EQ(run.status, 128 + SIGSEGV);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_THAT(run.lines[1], StartsWith("caught 0x40000015 SIGABRT"));
    EXPECT_EQ(CrashRecords(environment).size(), 1u);
}

// The observer pauses in a loop, so only a signal can end the child. SIGALRM in the status shows
// that a timer did, and the one record shows it was written although OnCatch never returned.
TEST(CrashCatcherObserverTest, AnObserverThatNeverReturnsCannotKeepTheCrashedProcessAlive) {
    if (velmora::testing::kUnderSanitizers) GTEST_SKIP() << "the sanitizers catch a crash before the crash catcher does and end the process their own way";
    velmora::testing::TempEnvironment environment;
    const auto start = std::chrono::steady_clock::now();
    const ChildRun run = RunCrashingChild({VELMORA_TOLVANE_LIBRARY, "segv", "observer-hangs"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.status, 128 + SIGALRM);
    EXPECT_EQ(CrashRecords(environment).size(), 1u);
}

}  // namespace
}  // namespace velmora::tolvane
