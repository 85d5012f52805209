#include "testing/run_command.h"

#include <gtest/gtest.h>

namespace velmora::testing {
namespace {

TEST(RunCommand, ArgumentsReachTheProgramAsGiven) {
    const CommandResult run = RunCommand({"printf", "%s|", "a b", "it's", "$HOME", "*", ""});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.output, "a b|it's|$HOME|*||");
}

TEST(RunCommand, ExitCodesErrorsAndFailures) {
    struct Case {
        std::vector<std::string> arguments;
        bool captureErrors;
        int exitCode;
        std::string output;
    } cases[] = {
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, true, 3, "out\nerr\n"},
        {{"sh", "-c", "echo out; echo err >&2"}, false, 0, "out\n"},
        {{"sh", "-c", "kill -TERM $$"}, false, 128 + 15, ""},
        {{"sh", "-c", "read line; echo \"[$line]\""}, false, 0, "[]\n"},
        {{"velmora-no-such-program"}, false, -1, ""},
        {{}, false, -1, ""},
    };
    for (const Case& c : cases) {
        const CommandResult run = RunCommand(c.arguments, {.captureErrors = c.captureErrors});
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(run.exitCode, c.exitCode) << name;
        EXPECT_EQ(run.output, c.output) << name;
    }
}

TEST(RunCommand, ProgramPastTheTimeOutIsKilled) {
    const CommandResult run = RunCommand({"sleep", "600"}, {.timeout = std::chrono::milliseconds(0)});
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, -1);
}

}  // namespace
}  // namespace velmora::testing
