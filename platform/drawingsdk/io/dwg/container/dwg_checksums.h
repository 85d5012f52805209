#pragma once
// The check values a DWG file carries: a 16-bit CRC on R2000 sections and objects, the paged
// files' 32-bit checksum on page data, a standard CRC-32 on the R2004 file header, and AC1021's
// own checksum and two 64-bit CRCs.

#include <cstddef>
#include <cstdint>

namespace dwgio {

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

// AC1021 takes the data of all three in its own order (each 8-byte block as its four 16-bit units
// from last to first, a remaining 4-byte block likewise, then the last bytes as they are) and seeds
// them from the data's size. The checksum is that of the paged files; the page CRC goes over
// section pages and the page and section maps, the header CRC over the file header.
std::uint32_t PageChecksum2007(const std::uint8_t* data, std::size_t size);
std::uint64_t PageCrc64(const std::uint8_t* data, std::size_t size);
std::uint64_t HeaderCrc64(const std::uint8_t* data, std::size_t size);

}  // namespace dwgio
