#pragma once
// SMessageLoop: a thread's GetMessageW loop with message filters (offered each message before
// it is dispatched; a filter that returns TRUE eats it) and idle steps (run once whenever the
// queue runs empty). Loops nest: a modal dialog runs its own inside the main one.

#include <vector>

#include "platform/win32/window_types.h"

namespace SOUI {

class IMessageFilter {
public:
    virtual ~IMessageFilter() = default;
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

class IIdleHandler {
public:
    virtual ~IIdleHandler() = default;
    virtual BOOL OnIdle() = 0;
};

class SMessageLoop {
public:
    SMessageLoop() = default;
    SMessageLoop(const SMessageLoop&) = delete;
    SMessageLoop& operator=(const SMessageLoop&) = delete;

    // Filters added later are asked first.
    void AddMessageFilter(IMessageFilter* filter);
    bool RemoveMessageFilter(IMessageFilter* filter);
    void AddIdleHandler(IIdleHandler* handler);
    bool RemoveIdleHandler(IIdleHandler* handler);

    // Runs until WM_QUIT (returns its code) or Quit. A WM_QUIT seen by a nested loop is posted
    // again for the loop outside it.
    int Run();
    // Ends Run after the message being handled; may be called before Run starts.
    void Quit(int code = 0);
    bool IsRunning() const { return running_; }
    // The innermost running loop of the calling thread, or null.
    static SMessageLoop* Current();

    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void OnIdle();

private:
    std::vector<IMessageFilter*> filters_;
    std::vector<IIdleHandler*> idle_handlers_;
    bool running_ = false;
    bool quit_ = false;
    int code_ = 0;
};

}  // namespace SOUI
