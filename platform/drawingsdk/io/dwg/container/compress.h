#pragma once
// The writing side of the two LZ77 variants of paged DWG files: what these produce, Decompress2004
// and Decompress2007 turn back into the input. Greedy matching over a hash chain: not the smallest
// output, but quick and always valid.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwgio {

// AC1018, AC1024 and later. The input must be empty or hold at least 4 bytes (the format has no
// shorter opening literal run); callers pad pages to their full size.
std::vector<std::uint8_t> Compress2004(const std::uint8_t* data, std::size_t size);
// AC1021. The input must not be empty.
std::vector<std::uint8_t> Compress2007(const std::uint8_t* data, std::size_t size);

}  // namespace dwgio
