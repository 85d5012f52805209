#pragma once
// Program versions such as "1.10.2": compared part by part (parts split at '.'), each part by
// its number, so 1.10 is newer than 1.9; a missing part counts as 0 (1.2 equals 1.2.0). A part
// that is not a plain number is compared by its leading number, then by its text.

#include <string>

// Negative, 0 or positive as a is older than, equal to or newer than b.
int CompareVersions(const std::wstring& a, const std::wstring& b);
