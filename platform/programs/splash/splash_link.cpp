#include "platform/programs/splash/splash_link.h"

#include <unistd.h>

#include <thread>
#include <utility>

#include "platform/partners/common/process_end.h"
#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/message_loop.h"

namespace velmora::programs {
namespace {

SplashCommand ExitCommand() { return SplashCommand{}; }

}  // namespace

bool SplashLink::Connect(const std::wstring& pipeName) {
    pipe_ = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE) {
        pipe_ = nullptr;
        return false;
    }
    DWORD written = 0;
    return WriteFile(pipe_, kSplashGreeting, kSplashGreetingSize, &written, nullptr) && written == kSplashGreetingSize;
}

void SplashLink::Start(pid_t viewerPid) {
    // Both threads block until their event and are ended with the process.
    std::thread([this] { ReadLines(); }).detach();
    std::thread([this, viewerPid] { WatchViewer(viewerPid); }).detach();
}

void SplashLink::Attach(HWND window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    if (!commands_.empty()) PostMessageW(window_, kCommandsWaiting, 0, 0);
}

std::deque<SplashCommand> SplashLink::TakeCommands() {
    std::lock_guard lock(mutex_);
    return std::exchange(commands_, {});
}

void SplashLink::Deliver(std::vector<SplashCommand> commands) {
    if (commands.empty()) return;
    std::lock_guard lock(mutex_);
    for (auto& command : commands) commands_.push_back(std::move(command));
    if (window_) {
        PostMessageW(window_, kCommandsWaiting, 0, 0);
        return;
    }
    // Nothing is on the screen yet, and the viewer waits for the splash to end.
    for (const SplashCommand& command : commands_) {
        if (command.kind == SplashCommand::Kind::Exit) ::_exit(0);
    }
}

void SplashLink::ReadLines() {
    SplashLineReader reader;
    char buffer[1024];
    DWORD read = 0;
    while (ReadFile(pipe_, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        Deliver(reader.Feed(std::string_view(buffer, read)));
    }
    Deliver({ExitCommand()});  // the viewer closed its end or went away
}

void SplashLink::WatchViewer(pid_t viewerPid) {
    partners::WaitForProcessEnd(viewerPid);  // at once when the viewer is gone already
    Deliver({ExitCommand()});
}

}  // namespace velmora::programs
