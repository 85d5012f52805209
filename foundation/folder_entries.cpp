#include "foundation/folder_entries.h"

#include "foundation/native_path.h"
#include "foundation/path_parts.h"

#include <dirent.h>
#include <sys/stat.h>

std::vector<std::wstring> ListFolder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    const std::string native = NativePath(folder);
    DIR* dir = native.empty() ? nullptr : opendir(native.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(WidePath(name));
    }
    closedir(dir);
    return names;
}

bool MatchesWildcard(const std::wstring& name, const std::wstring& pattern) {
    if (pattern == L"*.*") return true;
    // Greedy matching with one remembered star, linear in practice.
    size_t n = 0, p = 0, starPattern = std::wstring::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::wstring::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

bool EntryExists(const std::wstring& path) {
    struct stat info {};
    const std::string native = NativePath(path);
    return !native.empty() && lstat(native.c_str(), &info) == 0;
}

bool IsRealDirectory(const std::wstring& path) {
    struct stat info {};
    const std::string native = NativePath(path);
    return !native.empty() && lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::wstring> ExpandWildcardPath(const std::wstring& path) {
    if (EntryExists(path)) return {path};
    const std::wstring pattern = GetFileNamePart(path, true);
    if (pattern.find_first_of(L"*?") == std::wstring::npos) return {};
    const std::wstring folder = path.substr(0, path.size() - pattern.size());
    std::vector<std::wstring> matches;
    for (const std::wstring& name : ListFolder(folder.empty() ? L"." : folder)) {
        if (MatchesWildcard(name, pattern)) matches.push_back(folder + name);
    }
    return matches;
}
