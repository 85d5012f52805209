#pragma once
// The check values a DWG file carries: a 16-bit CRC on R2000 sections and objects, the paged
// files' 32-bit checksum on page data, and a standard CRC-32 on the R2004 file header.

#include <cstddef>
#include <cstdint>

namespace dwgio {

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace dwgio
