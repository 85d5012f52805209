#pragma once
// A byte count as the lists show it: "500.00B", "1.50KB", "1.00MB", "2.25GB".

#include <cstdint>
#include <string>

// Divides by 1024 while the size allows, up to "GB" (larger sizes stay in GB); the two decimals
// come from the remainder of the last division only, truncated.
std::wstring FormatFileSize(std::uint64_t size);
