#pragma once
// The size text of a file shown in lists and reports: "1.50KB".

#include <cstdint>
#include <string>

// Units B, KB, MB and GB with two truncated decimals of the last division; sizes of 1024 GB and
// above stay in GB.
std::wstring FormatFileSize(std::uint64_t size);
