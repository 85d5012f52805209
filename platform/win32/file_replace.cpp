#include "platform/win32/file_replace.h"

#include "platform/win32/posix_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace velmora::win32 {
namespace {

std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The owner's write bit is what file managers show as "read-only"; the super-user would
// otherwise pass every access check.
bool IsReadOnly(const std::string& path, const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0;
}

int OpenTemporaryNextTo(const std::string& target, std::string& temporary) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A short prefix of the name keeps the temporary name within the file-name limit.
        temporary = folder + "." + name.substr(0, 64) + ".tmp" + std::to_string(random() % 1000000000u);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& target) : target_(ResolveLink(target)) {
    if (target_.empty()) {
        error_ = ENOENT;
        return;
    }
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            error_ = EISDIR;
            return;
        }
        if (IsReadOnly(target_, existing)) {
            error_ = EACCES;
            return;
        }
        keepMode_ = S_ISREG(existing.st_mode);
        mode_ = existing.st_mode & 07777;
    }
    fd_ = OpenTemporaryNextTo(target_, temporary_);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
    }
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Write(const void* data, std::size_t length) {
    if (fd_ < 0) return false;
    if (WriteAllBytes(fd_, data, length)) return true;
    error_ = errno;
    return false;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return false;
    bool done = fsync(fd_) == 0;
    done = done && (!keepMode_ || fchmod(fd_, mode_) == 0);
    if (!done) error_ = errno;
    if (close(fd_) != 0 && done) {
        error_ = errno;
        done = false;
    }
    fd_ = -1;
    if (done && rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        done = false;
    }
    if (done) temporary_.clear();
    Discard();
    return done;
}

void ReplacingFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool ReplaceFileContents(const std::string& target, const void* data, std::size_t length) {
    int cause = 0;
    {
        ReplacingFile file(target);
        if (file.Write(data, data ? length : 0) && file.Commit()) return true;
        cause = file.error();
    }
    errno = cause;
    return false;
}

}  // namespace velmora::win32
