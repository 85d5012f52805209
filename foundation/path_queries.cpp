#include "foundation/path_queries.h"

#include "foundation/native_path.h"
#include "platform/win32/file_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool StatPath(const std::wstring& path, struct stat& info) {
    const std::string native = NativePath(path);
    return !native.empty() && stat(native.c_str(), &info) == 0;
}

}  // namespace

bool PathExists(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info);
}

bool IsDirectory(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool IsSameFile(const std::wstring& first, const std::wstring& second) {
    struct stat one {};
    struct stat two {};
    return StatPath(first, one) && StatPath(second, two) && one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

bool IsReadOnly(const std::wstring& path) {
    struct stat info {};
    if (!StatPath(path, info)) return false;
    // The owner's write bit is what file managers show as "read-only"; the super-user would
    // otherwise pass every access check.
    return (info.st_mode & S_IWUSR) == 0 || access(NativePath(path).c_str(), W_OK) != 0;
}

namespace {

bool CanOpenWithoutSharing(const std::wstring& path, DWORD access) {
    if (NativePath(path).empty()) return false;
    const HANDLE file = CreateFileW(path.c_str(), access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

bool CanOpenExclusive(const std::wstring& path) { return CanOpenWithoutSharing(path, GENERIC_READ | GENERIC_WRITE); }

bool CanOpenExclusiveRead(const std::wstring& path) { return CanOpenWithoutSharing(path, GENERIC_READ); }

std::int64_t GetFileSize64(const std::wstring& path) {
    const std::string native = NativePath(path);
    if (native.empty()) return -1;
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat info {};
    const bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return ok ? static_cast<std::int64_t>(info.st_size) : -1;
}

std::int64_t GetFileLength(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}
