#include "platform/partners/common/desktop_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace velmora::partners {
namespace {

bool StartOpener(const std::string& target) {
    const char* program = "xdg-open";
    std::string argument = target;
    char* argv[] = {const_cast<char*>(program), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

bool OpenWebAddress(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    return StartOpener(url);
}

bool OpenFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return false;
    return StartOpener(folder);
}

}  // namespace velmora::partners
