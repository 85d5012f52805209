#include "convert/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/path_parts.h"
#include "foundation/text_conversion.h"

namespace {

std::mutex& NameLock() {
    static std::mutex lock;
    return lock;
}

// Creates the file only when nothing has its name yet; false when something has.
bool CreateExclusive(const std::wstring& path) {
    const int fd = ::open(W2Utf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return false;
}

}  // namespace

std::wstring MakeUniqueFilePath(const std::wstring& path) {
    std::lock_guard<std::mutex> hold(NameLock());
    const std::wstring folder = GetDirectoryPart(path);
    const std::wstring name = GetFileNamePart(path, false);
    const std::wstring extension = GetFileExtension(path);
    std::wstring candidate = path;
    for (int n = 1;; ++n) {
        std::error_code error;
        // Another process may take a free name between the test and the creation: then the
        // next number is tried. A folder that cannot be written ends the search at once (the
        // write fails later and says so).
        if (!std::filesystem::exists(std::filesystem::path(W2Utf8(candidate)), error)) {
            if (CreateExclusive(candidate) || errno != EEXIST) return candidate;
        }
        candidate = folder + L"/" + name + L"(" + std::to_wstring(n) + L")." + extension;
    }
}

bool RemoveFileW(const std::wstring& path) {
    ::unlink(W2Utf8(path).c_str());
    return true;
}

void DeleteFolderTree(const std::wstring& folder, const std::vector<std::wstring>& filesWritten) {
    for (const std::wstring& file : filesWritten) RemoveFileW(file);
    ::rmdir(W2Utf8(folder).c_str());  // only succeeds when the folder is empty
}
