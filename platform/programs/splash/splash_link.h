#pragma once
// The splash's end of the pipe: connects, greets, then reads the viewer's lines on a thread of
// its own and hands each command to the splash window's thread as a posted message. The end of
// the connection, or of the viewer's process, arrives as an exit.

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "platform/programs/splash_protocol.h"
#include "platform/win32/base_types.h"

namespace velmora::programs {

class SplashLink {
public:
    // Posted to the window when commands are waiting (take them with TakeCommands).
    static constexpr UINT kCommandsWaiting = 0x8000 + 0x53;  // WM_APP + 'S'

    // Connects and sends the greeting; false when the pipe cannot be reached.
    bool Connect(const std::wstring& pipeName);
    // Starts reading and watching the viewer while the splash window is still being made. An
    // exit that comes before the window is attached ends the process at once: the viewer is
    // ready before the splash could show, and it waits for the splash to end.
    void Start(pid_t viewerPid);
    // From now on commands are announced to `window`, those already waiting at once.
    void Attach(HWND window);
    std::deque<SplashCommand> TakeCommands();

private:
    void Deliver(std::vector<SplashCommand> commands);
    void ReadLines();
    void WatchViewer(pid_t viewerPid);

    HANDLE pipe_ = nullptr;
    HWND window_ = nullptr;
    std::mutex mutex_;
    std::deque<SplashCommand> commands_;
};

}  // namespace velmora::programs
