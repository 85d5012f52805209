#include "foundation/folders.h"

#include "foundation/folder_entries.h"
#include "foundation/native_path.h"
#include "foundation/path_forms.h"
#include "foundation/path_parts.h"
#include "foundation/path_queries.h"
#include "foundation/shell_file_operations.h"
#include "foundation/time_stamp.h"

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool MakeOneFolder(const std::wstring& path) {
    const std::string native = NativePath(path);
    return !native.empty() && mkdir(native.c_str(), 0777) == 0;
}

// Makes each missing level of the path from the left, then the path itself; false as soon as a
// level is missing and cannot be made.
bool MakeLevels(const std::wstring& path) {
    for (size_t slash = path.find(L'/', 1); slash != std::wstring::npos; slash = path.find(L'/', slash + 1)) {
        const std::wstring prefix = path.substr(0, slash);
        if (!PathExists(prefix) && !MakeOneFolder(prefix) && !IsDirectory(prefix)) return false;
    }
    return PathExists(path) || MakeOneFolder(path) || IsDirectory(path);
}

}  // namespace

bool CreateDirectories(const std::wstring& path) {
    MakeLevels(path);
    return IsDirectory(path);
}

int MakeDirectoryTree(const wchar_t* path) {
    if (!path) return 22;
    std::wstring copy = path;
    if (IsDirectory(copy)) return 0;
    while (copy.size() > 1 && copy.back() == L'/') copy.pop_back();
    return !copy.empty() && MakeLevels(copy) && IsDirectory(copy) ? 0 : -1;
}

int MakeDirectoryTreeA(const char* path) {
    if (!path) return 22;
    const std::wstring wide = WidePath(std::string(path));
    return MakeDirectoryTree(wide.c_str());
}

int CreateFolder(const std::wstring& path) {
    if (PathExists(path)) return 0;
    return !path.empty() && MakeLevels(path) ? 0 : -1;
}

int CreateFolderOfFile(const wchar_t* path) {
    if (!path) return -1;
    if (PathExists(path)) return 0;
    std::wstring drive, folderPart, name, extension, parentName, folder;
    if (!SplitPath(path, drive, folderPart, name, extension, parentName, folder)) return -1;
    return CreateFolder(folder);
}

bool IsFolderWritable(const std::wstring& folder) {
    std::wstring probe = folder;
    NormalizeDirPath(probe);
    if (!IsDirectory(probe)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::wstring name = probe + FormatLocalTime(L"%.4d%.2d%.2d#%.2d-%.2d-%.2d.%.3d") + L".txt";
        const int fd = open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        close(fd);
        return DeleteFiles(name);
    }
    return false;
}

int DeleteFolderContents(const std::wstring& pathOrPattern, bool removeSubfolders) {
    const bool isPattern =
        pathOrPattern.find(L"*.") != std::wstring::npos || pathOrPattern.find(L".*") != std::wstring::npos;
    std::wstring folder = isPattern ? GetDirOfPath(pathOrPattern) : pathOrPattern;
    EnsureTrailingSeparator(folder);
    const std::wstring pattern = isPattern ? GetFileNamePart(pathOrPattern, true) : L"*";
    for (const std::wstring& name : ListFolder(folder)) {
        if (!MatchesWildcard(name, pattern)) continue;
        const std::wstring entry = folder + name;
        if (IsRealDirectory(entry)) {
            DeleteFolderContents(entry, removeSubfolders);
            if (removeSubfolders) rmdir(NativePath(entry).c_str());
        } else {
            DeleteFiles(entry);
        }
    }
    return 1;
}

bool DeleteFolder(const std::wstring& path, bool removeSubfolders) {
    DeleteFolderContents(path, removeSubfolders);
    const std::string native = NativePath(path);
    return !native.empty() && rmdir(native.c_str()) == 0;
}
