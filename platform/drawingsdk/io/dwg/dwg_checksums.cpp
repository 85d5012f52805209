/*
 * Computes three check values over a byte range. Both CRCs go byte by byte through 256-entry
 * tables built at compile time, while the page checksum keeps two running sums. Crc16 and
 * PageChecksum take a seed, so one result can seed the next stretch of data; Crc32 has its start
 * value built in.
 */
#include "platform/drawingsdk/io/dwg/dwg_checksums.h"

#include <array>

namespace dwgio {
namespace {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        // Low bit first: a set bit shifted out folds in 0xA001, so entry 1 ends as 0xC0C1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrc16Table = MakeCrc16Table();

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrc32Table = MakeCrc32Table();

}  // namespace

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = seed;
    for (std::size_t i = 0; i < size; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

std::uint32_t PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum1 = seed & 0xFFFF;
    std::uint32_t sum2 = seed >> 16;
    while (size != 0) {
        // Reducing after at most 5552 bytes keeps sum2 within 32 bits, even if all are 0xFF.
        const std::size_t chunk = size < 0x15B0 ? size : 0x15B0;
        size -= chunk;
        for (std::size_t i = 0; i < chunk; ++i) {
            sum1 += *data++;
            sum2 += sum1;
        }
        sum1 %= 0xFFF1;
        sum2 %= 0xFFF1;
    }
    return (sum2 << 16) | (sum1 & 0xFFFF);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kCrc32Table[(crc ^ data[i]) & 0xFF];
    // The final inversion makes empty input give 0.
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace dwgio
