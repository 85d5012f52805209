#pragma once
// The version this build is, and whether the server knows a newer one.

#include <string>

// Shown as "版本号：v" followed by this.
inline constexpr wchar_t kVersionText[] = L"2.3.5";
// The same version as the service writes it: its digits run together.
inline constexpr wchar_t kVersionCode[] = L"235";

// True when `latest` is a newer version than `current`. Both are read as numbers separated by
// dots and compared part by part (a missing part counts as 0), so "236" and "2.4" are newer than
// "235" and "2.3.5", and "24" is not newer than "235". Text that is not such a version is never
// newer.
bool IsNewerVersion(const std::wstring& latest, const std::wstring& current);
