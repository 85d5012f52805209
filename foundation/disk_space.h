#pragma once
// Room on the volume that holds a path. The path need not exist yet: its nearest existing
// folder decides the volume.

#include <cstdint>
#include <string>

// Free bytes (available to this user) and total bytes; false with an error text for a path
// that is not absolute or a volume that cannot be asked.
bool GetDiskSpace(const std::wstring& path, std::uint64_t& freeBytes, std::uint64_t& totalBytes, std::wstring& error);
// Free bytes divided by total bytes.
bool GetDiskFreeRatio(const std::wstring& path, float& ratio, std::wstring& error);
// The free bytes are at least needed + reserve.
bool HasDiskSpace(const std::wstring& path, std::uint64_t neededBytes, std::uint64_t reserveBytes);
