#include "foundation/path_locations.h"

#include "foundation/native_path.h"
#include "foundation/path_forms.h"
#include "platform/win32/last_error.h"
#include "platform/win32/module.h"
#include "platform/win32/shell_folders.h"
#include "platform/win32/system_info.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool GetFullPath(const std::wstring& path, std::wstring& fullPath) {
    fullPath.clear();
    const fs::path native = NativeFsPath(path);
    if (native.empty()) return false;
    std::error_code error;
    const fs::path absolute = fs::absolute(native, error);
    if (error) return false;
    fullPath = WidePath(absolute.lexically_normal());
    return true;
}

bool GetFullPathNormalized(const std::wstring& path, std::wstring& fullPath) {
    if (!GetFullPath(path, fullPath)) return false;
    NormalizeSlashes(fullPath);
    return true;
}

bool GetCurrentDir(std::wstring& folder) {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) return false;
    folder = WidePath(current);
    NormalizeDirPath(folder);
    return true;
}

bool GetModuleFilePath(std::wstring& path) {
    wchar_t buffer[PATH_MAX] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, PATH_MAX);
    if (length == 0 || length >= PATH_MAX) return false;
    path.assign(buffer, length);
    return true;
}

bool GetModuleDir(std::wstring& folder) {
    std::wstring path;
    if (!GetModuleFilePath(path)) return false;
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return false;
    folder = path.substr(0, slash + 1);
    NormalizeDirPath(folder);
    return true;
}

std::wstring GetModuleDir() {
    std::wstring folder;
    return GetModuleDir(folder) ? folder : std::wstring();
}

std::wstring GetLocalAppDataDir() {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &list))) return {};
    wchar_t buffer[MAX_PATH] = {};
    const bool found = SHGetPathFromIDListW(list, buffer);
    ILFree(list);
    if (!found) return {};
    std::wstring folder = buffer;
    NormalizeDirPath(folder);
    return folder;
}

std::wstring GetTempDir() {
    wchar_t buffer[PATH_MAX] = {};
    const DWORD length = GetTempPathW(PATH_MAX, buffer);
    if (length == 0 || length >= PATH_MAX) return {};
    std::wstring folder(buffer, length);
    NormalizeDirPath(folder);
    return folder;
}
