#include "foundation/path_locations.h"

#include "foundation/native_path.h"
#include "foundation/path_forms.h"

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
