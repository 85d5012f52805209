// QmUp started with a command line it must not act on: it says why and ends with 1, without
// opening a window or touching the network.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace velmora::programs {
namespace {

TEST(UpdaterProgram, EndsWithAMessageOnAnUnsoundCommandLine) {
    velmora::testing::TempEnvironment environment;
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"/appfile=/opt/Velmora/Velmora", "/ppid=1", "/verinfo=v"},
        {"/appfile=/opt/Velmora/Velmora", "/ppid=1", "/urlbasemain=http://127.0.0.1:9/", "/verinfo=v"},
        {"/appfile=/opt/Velmora/Velmora", "/ppid=1", "/urlbasemain=https://127.0.0.1:9/", "/verinfo=v\"x"},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        std::vector<std::string> command = {VELMORA_UPDATER_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        velmora::testing::CommandOptions options;
        options.captureErrors = true;
        options.timeout = std::chrono::seconds(20);
        const auto result = velmora::testing::RunCommand(command, options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, ::testing::StartsWith("QmUp: "));
    }
}

}  // namespace
}  // namespace velmora::programs
