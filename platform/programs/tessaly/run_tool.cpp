/*
 * Starts a program with the caller's environment, waits for it and turns its end into true or an
 * error text.
 */
#include "platform/programs/tessaly/run_tool.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace velmora::programs {

bool RunTool(const std::vector<std::string>& arguments, std::string& error) {
    std::vector<char*> argv;
    // The pointers borrow from arguments, which must not be empty: argv[0] is the program.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH, and returns the error number instead of setting errno.
    const int started = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        error = arguments[0] + " cannot be started: " + std::strerror(started);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait; it is then repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // A tool ended by signal 9 is reported as 137, as shells do.
    error = arguments[0] + " failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")";
    return false;
}

}  // namespace velmora::programs
