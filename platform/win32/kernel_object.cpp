/*
 * Maps opaque handle values to shared kernel objects in one mutex-guarded table, and turns POSIX
 * polling results and errno values into forms the Windows calls can use. AddHandle enters an
 * object, FindHandle hands out shared ownership of it, and CloseHandle takes it out again. A call
 * that has already looked an object up can therefore finish with it after another thread closes
 * the handle.
 */
#include "platform/win32/kernel_object.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

namespace velmora::win32 {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
    // Guarded by the mutex like the map, so two threads adding objects cannot draw the same value.
    UINT_PTR next = 0x1000;
};

HandleTable& Table() {
    static auto* table = new HandleTable;  // outlives static destructors that close handles
    return *table;
}

}  // namespace

// An object kind that does not override this cannot be waited on, and the wait fails at once.
DWORD KernelObject::Wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const UINT_PTR value = table.next;
    // Values rise in steps of 4: the first handle is 0x1000, the second 0x1004.
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

int PollOne(int fd, short events, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so repeated interruptions cannot stretch the wait. It is not
    // consulted for INFINITE, which polls with -1.
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int timeout = -1;
        if (milliseconds != INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd entry{fd, events, 0};
        const int result = ::poll(&entry, 1, timeout);
        // The result may hold POLLERR, POLLHUP or POLLNVAL even when the caller did not ask for
        // them.
        if (result > 0) return entry.revents;
        if (result == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

DWORD ErrnoToWin32(int error) {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_FILE_EXISTS;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT: return ERROR_DISK_FULL;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case EPIPE:
        case ECONNRESET: return ERROR_BROKEN_PIPE;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ETIMEDOUT:
        case EAGAIN: return ERROR_SEM_TIMEOUT;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        default: return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace velmora::win32

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<velmora::win32::KernelObject> object;
    {
        auto& table = velmora::win32::Table();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (it != table.objects.end()) {
            // Moving the pointer out lets OnClose and a possible destructor run after the table
            // mutex is released, so they may use handles themselves.
            object = std::move(it->second);
            table.objects.erase(it);
        }
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->OnClose();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = velmora::win32::FindHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // The local shared pointer keeps the object alive through the wait, and the table mutex is not
    // held meanwhile.
    return object->Wait(milliseconds);
}
