/*
 * Writes a download through stdio into a side file and renames that over the target. A short write
 * or a failed flush, sync or close sets one flag, which lasts until the next open and blocks the
 * commit.
 */
#include "net/partial_file.h"

#include "foundation/text_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

// Only a regular file counts; otherwise `size` is left as it was.
bool PartialFile::ExistingSize(const std::wstring& target, uint64_t& size) {
    struct stat info {};
    if (::stat(W2Utf8(PathOf(target)).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

void PartialFile::RemoveExisting(const std::wstring& target) { std::remove(W2Utf8(PathOf(target)).c_str()); }

bool PartialFile::open(const std::wstring& target, bool append) {
    // Comes before the reset below, since closing an earlier file may set the failure flag.
    close();
    target_ = target;
    path_ = PathOf(target);
    failed_ = false;
    file_ = std::fopen(W2Utf8(path_).c_str(), append ? "ab" : "wb");
    return file_ != nullptr;
}

bool PartialFile::write(const char* data, size_t size) {
    if (!file_ || std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        return false;
    }
    return true;
}

bool PartialFile::close() {
    if (!file_) return !failed_;
    // fflush must come first: fsync only covers what stdio has already handed to the system.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
    if (std::fclose(file_) != 0 || !flushed) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

bool PartialFile::commit() {
    if (path_.empty() || !close()) return false;
    if (std::rename(W2Utf8(path_).c_str(), W2Utf8(target_).c_str()) != 0) return false;
    // With the path gone, a later discard removes nothing and a second commit fails.
    path_.clear();
    return true;
}

void PartialFile::discard() {
    close();
    if (!path_.empty()) std::remove(W2Utf8(path_).c_str());
    path_.clear();
}
