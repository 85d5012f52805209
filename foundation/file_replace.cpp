#include "foundation/file_replace.h"

#include "foundation/native_path.h"
#include "foundation/path_queries.h"
#include "foundation/posix_file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& native) {
    struct stat info {};
    if (lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return native;
    char resolved[PATH_MAX];
    return realpath(native.c_str(), resolved) ? std::string(resolved) : native;
}

// Opens a new temporary file next to the target; keeps the target's permissions when it exists.
int CreateTemporaryNextTo(const std::string& target, std::string& temporary) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    struct stat existing {};
    const bool hasExisting = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A short prefix of the name keeps the temporary name within the file-name limit.
        temporary = folder + "." + name.substr(0, 64) + ".tmp" + std::to_string(random() % 1000000000u);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (hasExisting) fchmod(fd, existing.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

bool ReplaceFileContents(const std::wstring& path, const void* data, std::size_t length) {
    const std::string native = NativePath(path);
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string target = ResolveTarget(native);
    if (IsDirectory(WidePath(target))) {
        errno = EISDIR;
        return false;
    }
    // A rename would replace even a read-only file; keep what its owner protected.
    if (IsReadOnly(WidePath(target))) {
        errno = EACCES;
        return false;
    }

    std::string temporary;
    const int fd = CreateTemporaryNextTo(target, temporary);
    if (fd < 0) return false;
    bool ok = WriteAllBytes(fd, data, data ? length : 0);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int cause = errno;
        unlink(temporary.c_str());
        errno = cause;
    }
    return ok;
}
