/*
 * Edits '/'-separated paths in place and derives from them a key for comparison. Only the text is
 * examined: backslashes, case and "." or ".." parts stay as they are.
 */
#include "foundation/path_forms.h"

#include <algorithm>

void NormalizeSlashes(std::wstring& path) {
    auto repeated = [](wchar_t a, wchar_t b) { return a == L'/' && b == L'/'; };
    // Keeps the first slash of each run: "a//b///c" becomes "a/b/c".
    path.erase(std::unique(path.begin(), path.end(), repeated), path.end());
}

void EnsureTrailingSeparator(std::wstring& path) {
    if (!path.empty() && path.back() != L'/') path.push_back(L'/');
}

void NormalizeDirPath(std::wstring& path) {
    EnsureTrailingSeparator(path);
    NormalizeSlashes(path);
}

std::wstring RemoveTrailingSeparator(std::wstring& path) {
    // The size check keeps the root "/" from becoming empty.
    if (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

void NormalizePathKey(std::wstring& path) {
    // Collapsing comes first because only one slash is removed afterwards: "a//" becomes "a/",
    // then "a".
    NormalizeSlashes(path);
    RemoveTrailingSeparator(path);
}

std::wstring GetNormalizedPathKey(const std::wstring& path) {
    std::wstring key = path;
    NormalizePathKey(key);
    return key;
}

bool IsSamePath(const std::wstring& first, const std::wstring& second) {
    const std::wstring a = GetNormalizedPathKey(first);
    // An empty path matches nothing, not even another empty one.
    return !a.empty() && a == GetNormalizedPathKey(second);
}
