#pragma once
// AC1021 protects its file header and pages with Reed-Solomon code words of 255 bytes (239 data
// bytes for the header and system pages, 251 for data pages), stored interleaved byte by byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dwgio {

// Splits `data` (zero-padded to whole blocks, at least one) into blocks of `dataPerBlock` bytes,
// adds each block's parity and interleaves the code words: byte j of block i lands at
// j * blocks + i.
std::vector<std::uint8_t> EncodeInterleaved(const std::uint8_t* data, std::size_t size, std::size_t dataPerBlock);

}  // namespace dwgio
