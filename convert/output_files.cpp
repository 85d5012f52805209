#include "convert/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

bool CreateFolderExclusive(const std::wstring& path) { return ::mkdir(W2Utf8(path).c_str(), 0777) == 0; }

// The first of "<stem><tail>", "<stem>(1)<tail>", ... that `create` could make.
std::wstring ReserveFreeName(const std::wstring& stem, const std::wstring& tail,
                             bool (*create)(const std::wstring&)) {
    std::lock_guard<std::mutex> hold(NameLock());
    std::wstring candidate = stem + tail;
    for (int n = 1;; ++n) {
        std::error_code error;
        // Another process may take a free name between the test and the creation: then the
        // next number is tried. A folder that cannot be written ends the search at once (the
        // write fails later and says so).
        if (!std::filesystem::exists(std::filesystem::path(W2Utf8(candidate)), error)) {
            if (create(candidate) || errno != EEXIST) return candidate;
        }
        candidate = stem + L"(" + std::to_wstring(n) + L")" + tail;
    }
}

}  // namespace

std::wstring MakeUniqueFilePath(const std::wstring& path) {
    const std::wstring extension = GetFileExtension(path);
    return ReserveFreeName(GetDirectoryPart(path) + L"/" + GetFileNamePart(path, false),
                           extension.empty() ? L"" : L"." + extension, CreateExclusive);
}

std::wstring MakeUniqueFolderPath(const std::wstring& path) { return ReserveFreeName(path, L"", CreateFolderExclusive); }

std::wstring OutputFolderProblem(const std::wstring& folder) {
    const std::string path = W2Utf8(folder);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return L"输出文件夹不存在或无法创建";
    if (::access(path.c_str(), W_OK | X_OK) != 0) return L"输出文件夹不可写";
    struct statvfs space {};
    if (::statvfs(path.c_str(), &space) == 0 && space.f_bavail == 0) return L"磁盘空间不足";
    return {};
}

bool RemoveFileW(const std::wstring& path) {
    ::unlink(W2Utf8(path).c_str());
    return true;
}

void DeleteFolderTree(const std::wstring& folder, const std::vector<std::wstring>& filesWritten) {
    for (const std::wstring& file : filesWritten) RemoveFileW(file);
    ::rmdir(W2Utf8(folder).c_str());  // only succeeds when the folder is empty
}
