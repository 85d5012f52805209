#pragma once
// Separator and folder forms of native paths: '/' separates, a folder path ends with one '/'.
// Paths compare exactly (file names are case-sensitive here).

#include <string>

// Runs of separators become one.
void NormalizeSlashes(std::wstring& path);
// A non-empty path that does not end with '/' gets one; the empty path stays empty.
void EnsureTrailingSeparator(std::wstring& path);
// The folder form: EnsureTrailingSeparator, then NormalizeSlashes.
void NormalizeDirPath(std::wstring& path);
// Removes one trailing '/' (the root "/" itself stays); returns the result too.
std::wstring RemoveTrailingSeparator(std::wstring& path);
// The comparison form: single separators, no trailing separator.
void NormalizePathKey(std::wstring& path);
std::wstring GetNormalizedPathKey(const std::wstring& path);
// True when both comparison forms are non-empty and equal.
bool IsSamePath(const std::wstring& first, const std::wstring& second);
