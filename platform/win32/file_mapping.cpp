#include "platform/win32/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/win32/file_api.h"
#include "platform/win32/kernel_object.h"
#include "platform/win32/named_object.h"

using namespace velmora::win32;

namespace {

class MappingObject : public KernelObject {
public:
    MappingObject(int fd, ULONGLONG size, bool writable) : fd_(fd), size_(size), writable_(writable) {}
    ~MappingObject() override { ::close(fd_); }
    int fd() const { return fd_; }
    ULONGLONG size() const { return size_; }
    bool writable() const { return writable_; }

private:
    int fd_;
    ULONGLONG size_;
    bool writable_;
};

HANDLE CreateSharedMemory(DWORD protect, ULONGLONG size, LPCWSTR name) {
    if (size == 0 || (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = -1;
    bool created = true;
    if (name && *name) {
        const NamedObjectFile joined = JoinNamedObject("section", name);
        fd = joined.fd;
        created = joined.created;
    } else {
        fd = ::memfd_create("velmora-section", MFD_CLOEXEC);
    }
    if (fd < 0) {
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    struct stat info {};
    // A new block starts from zeros, whatever a dead holder left in the file.
    if ((created && (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)) ||
        ::fstat(fd, &info) != 0) {
        const DWORD error = ErrnoToWin32(errno);
        ::close(fd);
        SetLastError(error);
        return nullptr;
    }
    HANDLE handle =
        AddHandle(std::make_shared<MappingObject>(fd, static_cast<ULONGLONG>(info.st_size), protect == PAGE_READWRITE));
    SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

std::mutex g_views_mutex;
std::map<const void*, std::size_t> g_views;

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD size_high, DWORD size_low,
                          LPCWSTR name) {
    if (file == INVALID_HANDLE_VALUE) {
        return CreateSharedMemory(protect, (static_cast<ULONGLONG>(size_high) << 32) | size_low, name);
    }
    if (protect != PAGE_READONLY) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const int source = FileDescriptor(file);
    if (source < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(source, &info) != 0) {
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    const ULONGLONG requested = (static_cast<ULONGLONG>(size_high) << 32) | size_low;
    const ULONGLONG size = requested ? requested : static_cast<ULONGLONG>(info.st_size);
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);
        return nullptr;
    }
    if (size > static_cast<ULONGLONG>(info.st_size)) {
        SetLastError(ERROR_ACCESS_DENIED);  // growing a file needs write access
        return nullptr;
    }
    const int fd = ::fcntl(source, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::make_shared<MappingObject>(fd, size, false));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low, SIZE_T length) {
    auto object = FindHandleOf<MappingObject>(mapping);
    if (!object) return nullptr;
    const bool write = access & FILE_MAP_WRITE;
    if (write && !object->writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const ULONGLONG offset = (static_cast<ULONGLONG>(offset_high) << 32) | offset_low;
    if (offset >= object->size() || offset % static_cast<ULONGLONG>(::sysconf(_SC_PAGESIZE)) != 0 ||
        length > object->size() - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::size_t bytes = length ? length : static_cast<std::size_t>(object->size() - offset);
    void* view = ::mmap(nullptr, bytes, write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, object->fd(),
                        static_cast<off_t>(offset));
    if (view == MAP_FAILED) {
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    std::lock_guard lock(g_views_mutex);
    g_views[view] = bytes;
    return view;
}

HANDLE OpenFileMappingW(DWORD access, BOOL, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const NamedObjectFile joined = JoinNamedObject("section", name, true);
    struct stat info {};
    if (joined.fd < 0 || ::fstat(joined.fd, &info) != 0) {
        if (joined.fd >= 0) ::close(joined.fd);
        SetLastError(ErrnoToWin32(errno));
        return nullptr;
    }
    return AddHandle(std::make_shared<MappingObject>(joined.fd, static_cast<ULONGLONG>(info.st_size),
                                                     (access & FILE_MAP_WRITE) != 0));
}

SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* buffer, SIZE_T length) {
    if (buffer && length >= sizeof(MEMORY_BASIC_INFORMATION)) {
        const auto* byte = static_cast<const char*>(address);
        std::lock_guard lock(g_views_mutex);
        auto it = g_views.upper_bound(address);
        if (it != g_views.begin()) {
            --it;
            const auto* start = static_cast<const char*>(it->first);
            if (byte >= start && byte < start + it->second) {
                *buffer = MEMORY_BASIC_INFORMATION{};
                buffer->BaseAddress = buffer->AllocationBase = const_cast<char*>(start);
                buffer->RegionSize = it->second - static_cast<std::size_t>(byte - start);
                return sizeof(MEMORY_BASIC_INFORMATION);
            }
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    std::size_t bytes = 0;
    {
        std::lock_guard lock(g_views_mutex);
        auto it = g_views.find(address);
        if (it == g_views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        bytes = it->second;
        g_views.erase(it);
    }
    ::munmap(const_cast<void*>(address), bytes);
    return TRUE;
}
