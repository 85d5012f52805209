#include "platform/win32/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/win32/kernel_object.h"

using namespace velmora::win32;

namespace {

class EventObject : public KernelObject {
public:
    EventObject(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}

    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        if (pending_ && !signalled_) {
            auto completion = pending_;
            lock.unlock();
            const bool done = completion(milliseconds);
            lock.lock();
            if (done) {
                pending_ = nullptr;
                signalled_ = true;
            }
        } else if (!signalled_) {
            auto ready = [this] { return signalled_; };
            if (milliseconds == INFINITE) {
                changed_.wait(lock, ready);
            } else {
                changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
            }
        }
        if (!signalled_) return WAIT_TIMEOUT;
        if (!manual_reset_) signalled_ = false;
        return WAIT_OBJECT_0;
    }

    void Set(bool signalled) {
        std::lock_guard lock(mutex_);
        signalled_ = signalled;
        if (signalled) changed_.notify_all();
    }

    void Bind(std::function<bool(DWORD)> completion) {
        std::lock_guard lock(mutex_);
        pending_ = std::move(completion);
        if (pending_) signalled_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manual_reset_;
    bool signalled_;
    std::function<bool(DWORD)> pending_;
};

}  // namespace

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
    return AddHandle(std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE));
}

BOOL SetEvent(HANDLE event) {
    auto object = FindHandleOf<EventObject>(event);
    if (!object) return FALSE;
    object->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = FindHandleOf<EventObject>(event);
    if (!object) return FALSE;
    object->Set(false);
    return TRUE;
}

namespace velmora::win32 {

bool BindPendingOperation(HANDLE event, std::function<bool(DWORD)> completion) {
    auto object = FindHandleOf<EventObject>(event);
    if (!object) return false;
    object->Bind(std::move(completion));
    return true;
}

}  // namespace velmora::win32
