#pragma once
// The process's table of kernel-object handles. Handle values are never reused, so a stale
// handle fails with ERROR_INVALID_HANDLE instead of reaching a newer object.

#include <memory>

#include "platform/win32/kernel_types.h"

namespace velmora::win32 {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
    virtual DWORD Wait(DWORD milliseconds);
    // Runs when the handle is closed; the object itself may live on while a call still uses it.
    virtual void OnClose() {}
    // The descriptor a started child gets for this object as a standard handle; -1 when none.
    virtual int Descriptor() const { return -1; }
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

// The object of that kind, or null with ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> FindHandleOf(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(FindHandle(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// poll() for one descriptor with a Windows time-out (INFINITE waits for ever); EINTR resumes
// with the time left. Returns the revents, 0 on time-out, -1 on failure.
int PollOne(int fd, short events, DWORD milliseconds);

// The Windows error code closest to an errno value.
DWORD ErrnoToWin32(int error);

}  // namespace velmora::win32
