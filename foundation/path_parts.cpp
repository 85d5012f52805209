#include "foundation/path_parts.h"

#include "foundation/native_path.h"
#include "foundation/path_forms.h"
#include "foundation/path_locations.h"
#include "foundation/path_queries.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where the last component starts.
size_t LastComponentStart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// The position of the extension's dot inside the last component, or npos.
size_t ExtensionDot(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos || dot < LastComponentStart(path) ? std::wstring::npos : dot;
}

}  // namespace

std::wstring GetDirectoryPart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(0, slash);
}

std::wstring GetFileExtension(const std::wstring& path) {
    const size_t dot = ExtensionDot(path);
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot + 1);
}

std::wstring GetExtensionWithDot(const std::wstring& path) {
    if (path.empty() || IsDirectory(path)) return {};
    const size_t dot = ExtensionDot(path);
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

std::wstring GetFileNameOfPath(const std::wstring& path, bool withoutExtension) {
    std::wstring trimmed = path;
    const bool folderForm = trimmed.size() > 1 && trimmed.back() == L'/';
    if (folderForm) trimmed.pop_back();
    std::wstring name = trimmed.substr(LastComponentStart(trimmed));
    if (withoutExtension) {
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
    }
    if (folderForm) name.push_back(L'/');
    return name;
}

std::wstring GetFileNamePart(const std::wstring& path, bool withExtension) {
    std::wstring name = path.substr(LastComponentStart(path));
    if (!withExtension) {
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
    }
    return name;
}

bool RemoveLastComponent(std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) {
        if (path.empty()) return false;
        path.clear();
        return true;
    }
    if (slash == 0) {
        if (path.size() == 1) return false;
        path.resize(1);
        return true;
    }
    path.resize(slash);
    return true;
}

std::wstring GetDirOfPath(const std::wstring& path) {
    std::wstring copy = path;
    NormalizeSlashes(copy);
    if (copy.empty() || copy == L"/" || IsDirectory(copy)) return copy;
    if (!RemoveLastComponent(copy)) return {};
    NormalizeDirPath(copy);
    return copy;
}

std::wstring GetParentDirNormalized(const std::wstring& path) {
    if (path.empty()) return {};
    std::wstring copy = path;
    RemoveTrailingSeparator(copy);
    const size_t slash = copy.rfind(L'/');
    if (slash != std::wstring::npos) copy.resize(slash == 0 ? 1 : slash);
    NormalizeDirPath(copy);
    return copy;
}

namespace {

// Shared steps of GetParentDir and GetLastComponent: the path without one trailing separator
// and the position of the separator before its last component.
bool FindLastSeparator(const std::wstring& path, std::wstring& trimmed, size_t& separator) {
    if (path.size() < 2) return false;
    trimmed = path;
    if (trimmed.back() == L'/') trimmed.pop_back();
    separator = trimmed.rfind(L'/');
    return separator != std::wstring::npos;
}

}  // namespace

bool GetParentDir(const std::wstring& path, std::wstring& folder) {
    std::wstring trimmed;
    size_t separator = 0;
    if (!FindLastSeparator(path, trimmed, separator)) return false;
    folder = trimmed.substr(0, separator + 1);
    return !folder.empty();
}

bool GetLastComponent(const std::wstring& path, std::wstring& name) {
    name.clear();
    std::wstring trimmed;
    size_t separator = 0;
    if (!FindLastSeparator(path, trimmed, separator) || separator + 1 == trimmed.size()) return false;
    name = trimmed.substr(separator + 1);
    return !name.empty();
}

bool SplitPath(const std::wstring& path, std::wstring& drive, std::wstring& folderPart, std::wstring& name,
               std::wstring& extension, std::wstring& parentName, std::wstring& folder) {
    for (std::wstring* out : {&drive, &folderPart, &name, &extension, &parentName, &folder}) out->clear();
    std::wstring full;
    if (!GetFullPathNormalized(path, full) || full.empty() || full.front() != L'/') return false;
    if (IsDirectory(full)) NormalizeDirPath(full);

    const size_t nameStart = LastComponentStart(full);
    drive = L"/";
    folderPart = full.substr(1, nameStart - 1);
    name = full.substr(nameStart);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        extension = name.substr(dot);
        name.resize(dot);
    }
    if (!folderPart.empty()) {
        std::wstring inner = folderPart;
        inner.pop_back();
        parentName = inner.substr(LastComponentStart(inner));
    }
    folder = drive + folderPart;
    return true;
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& newExtension) {
    std::wstring drive, folderPart, name, extension, parentName, folder;
    if (!SplitPath(path, drive, folderPart, name, extension, parentName, folder)) return {};
    return folder + name + newExtension;
}

bool PathAppendName(const std::wstring& path, const std::wstring& name, int kind, std::wstring& result) {
    result.clear();
    const std::wstring failure = L"PathAppendName->";
    if (kind != kPrependName && kind != kAppendName && kind != kSurroundWithName) {
        result = failure + L"未知路径操作类型:" + std::to_wstring(kind);
        return false;
    }
    std::wstring trimmed = path;
    while (!trimmed.empty() && trimmed.back() == L'/') trimmed.pop_back();
    const fs::path native = NativeFsPath(trimmed);
    if (native.empty()) {
        result = failure + L"empty path";
        return false;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(native, error);
    if (error) {
        result = failure + WidePath(error.message());
        return false;
    }
    const std::wstring stem = WidePath(absolute.stem());
    std::wstring component;
    switch (kind) {
        case kPrependName: component = name + stem; break;
        case kAppendName: component = stem + name; break;
        default: component = name + stem + name; break;
    }
    const fs::path built = absolute.parent_path() / NativeFsPath(component + WidePath(absolute.extension()));
    result = WidePath(built.generic_string());
    return true;
}
