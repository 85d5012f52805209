#include "platform/win32/semaphore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/win32/kernel_object.h"

using namespace velmora::win32;

namespace {

class SemaphoreObject : public KernelObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}

    DWORD Wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        auto available = [this] { return count_ > 0; };
        if (milliseconds == INFINITE) {
            changed_.wait(lock, available);
        } else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), available)) {
            return WAIT_TIMEOUT;
        }
        --count_;
        return WAIT_OBJECT_0;
    }

    bool Release(LONG count, LONG* previous) {
        std::lock_guard lock(mutex_);
        if (count <= 0 || count > maximum_ - count_) {
            SetLastError(count <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
            return false;
        }
        if (previous) *previous = count_;
        count_ += count;
        changed_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    LONG count_;
    const LONG maximum_;
};

}  // namespace

HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG initial_count, LONG maximum_count, LPCWSTR) {
    if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddHandle(std::make_shared<SemaphoreObject>(initial_count, maximum_count));
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG release_count, LONG* previous_count) {
    auto object = FindHandleOf<SemaphoreObject>(semaphore);
    return object && object->Release(release_count, previous_count) ? TRUE : FALSE;
}
