#pragma once
// A nested message loop with a stop flag and a filter that sees each message first.

#include <functional>

#include "platform/win32/window_types.h"

class CMsgLoop {
public:
    // Returns true when it consumed the message; may clear the running flag to end the loop after
    // this message.
    using Filter = std::function<bool(MSG*, bool*)>;

    CMsgLoop() = default;
    virtual ~CMsgLoop() = default;

    // Returns the last GetMessageW result: 0 after WM_QUIT (consumed, not posted again), non-zero
    // when stopped by the flag.
    int Run(const Filter& filter);
    int Stop();
    bool IsRunning() const { return running_; }
    // The exit code of the WM_QUIT that ended the last run, so the caller can post it again.
    int QuitCode() const { return quitCode_; }

private:
    bool running_ = false;
    int quitCode_ = 0;
};
