#pragma once
// A program run to its end for a test, without a shell: the arguments reach it as given, the
// program is looked up on PATH, its standard output is captured and its standard input is empty.
// One that outlives the time-out is killed.

#include <chrono>
#include <string>
#include <vector>

namespace velmora::testing {

struct CommandResult {
    // The exit code, 128 + the signal that ended it, or -1 when it could not start or timed out.
    int exitCode = -1;
    bool timedOut = false;
    std::string output;
};

struct CommandOptions {
    std::chrono::milliseconds timeout = std::chrono::minutes(10);
    // Standard error joins the captured output; otherwise it goes to the test's own.
    bool captureErrors = false;
};

CommandResult RunCommand(const std::vector<std::string>& arguments, const CommandOptions& options = {});

}  // namespace velmora::testing
