#include "platform/win32/named_mutex.h"

#include <unistd.h>

#include <cerrno>

#include "platform/win32/kernel_object.h"
#include "platform/win32/named_object.h"

using namespace velmora::win32;

namespace {

class NamedMutex : public KernelObject {
public:
    explicit NamedMutex(int fd) : fd_(fd) {}
    ~NamedMutex() override {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
};

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return AddHandle(std::make_shared<NamedMutex>(-1));
    }
    const NamedObjectFile joined = JoinNamedObject("mutex", name);
    if (joined.fd < 0) {
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    HANDLE handle = AddHandle(std::make_shared<NamedMutex>(joined.fd));
    SetLastError(joined.created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}
