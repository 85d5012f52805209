#pragma once
// The two LZ77 variants of paged DWG files. Both write exactly into `out` (sized by the caller
// from the page header) and throw DwgReadError on a stream that reads or writes out of bounds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwgio {

// AC1018, AC1024 and later.
void Decompress2004(const std::uint8_t* in, std::size_t inSize, std::vector<std::uint8_t>& out);
// AC1021.
void Decompress2007(const std::uint8_t* in, std::size_t inSize, std::vector<std::uint8_t>& out);
// AC1021 stores literal runs shuffled; this takes `length` stored bytes to their data order.
void CopyLiteral2007(std::uint8_t* dst, const std::uint8_t* src, std::size_t length);

}  // namespace dwgio
