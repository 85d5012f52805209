#pragma once
// A second process for tests: a child helper program (or any program) started with pipes on
// its standard input and output, so a test can read what it reports line by line, end it by
// closing its input, or kill it. Built on plain POSIX calls, independent of the code under test.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// Path of the child helper program of the test program's layer (see velmora_add_tests).
std::string ChildHelperPath();

class ChildProcess {
public:
    // Starts the child helper with these arguments; throws std::runtime_error when it cannot.
    explicit ChildProcess(const std::vector<std::string>& arguments);
    // Starts another program, looked up on PATH, the same way.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of output without its line end, or nullopt at the end of output or time-out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void CloseInput();
    void Kill();
    // The exit status (exit code, or 128 + signal), waiting at most the time-out; nullopt on time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// True while a process with this id exists (a zombie counts as gone).
bool ProcessAlive(pid_t pid);

}  // namespace velmora::testing
