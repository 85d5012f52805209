/*
 * Computes the check values of a drawing from lookup tables built at compile time. Crc16 and
 * PageChecksum take a seed and return their plain state, so one call's result can seed the next
 * over split data. The AC1021 functions seed themselves from the size and pass each byte through
 * InReadOrder2007 to a callback, so they need the whole block in one call.
 */
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"

#include <array>

namespace dwgio {
namespace {

// Eight tables: the first the usual byte table, table k a byte's share after k more zero bytes,
// so that eight bytes (or four, near the end) are folded in at once with lookups that do not
// wait on each other.
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeCrc16Tables() {
    std::array<std::array<std::uint16_t, 256>, 8> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        tables[0][i] = crc;
    }
    // Table k comes from table k - 1 by running one more zero byte through the register, so table
    // 0 must be complete first and the others filled in ascending order.
    for (unsigned k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const std::uint16_t prev = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ tables[0][prev & 0xFF]);
        }
    return tables;
}

constexpr auto kCrc16Tables = MakeCrc16Tables();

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

// The page CRC shifts right, yet by a polynomial in the form usually shifted left; the header CRC
// shifts left by the ECMA-182 polynomial.
constexpr std::array<std::uint64_t, 256> MakeRightShiftingTable(std::uint64_t poly) {
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t i = 0; i < 256; ++i) {
        std::uint64_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ poly : crc >> 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> MakeLeftShiftingTable(std::uint64_t poly) {
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t i = 0; i < 256; ++i) {
        // The register shifts left, so the byte enters at its top end and bit 63 decides whether
        // the polynomial is applied.
        std::uint64_t crc = i << 56;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 63) ? (crc << 1) ^ poly : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr auto kPageCrc64Table = MakeRightShiftingTable(0x95AC9329AC4BC9B5ull);
constexpr auto kHeaderCrc64Table = MakeLeftShiftingTable(0x42F0E1EBA9EA3693ull);

// A size of 14 visits bytes 6, 7, 4, 5, 2, 3, 0, 1, then 10, 11, 8, 9, then 12, 13. At most one
// 4-byte block can follow the 8-byte ones.
template <typename Visit>
void InReadOrder2007(const std::uint8_t* data, std::size_t size, Visit&& visit) {
    static constexpr int kBlockOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};
    std::size_t i = 0;
    for (; size - i >= 8; i += 8) {
        for (int k : kBlockOrder) visit(data[i + k]);
    }
    if (size - i >= 4) {
        for (int k : {2, 3, 0, 1}) visit(data[i + k]);
        i += 4;
    }
    for (; i < size; ++i) visit(data[i]);
}

// The seed of all three: one step of the linear congruential generator from the size.
std::uint64_t SizeSeed(std::size_t size) { return std::uint64_t(size) * 0x343FD + 0x269EC3; }

}  // namespace

std::uint16_t Crc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size) {
    const auto& t = kCrc16Tables;
    std::uint16_t crc = seed;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // The 16-bit register reaches only into the first two bytes; the other six index their
        // tables directly. The first byte takes table 7 because seven bytes follow it in the
        // block.
        const unsigned b0 = (crc ^ data[i]) & 0xFF, b1 = ((crc >> 8) ^ data[i + 1]) & 0xFF;
        crc = static_cast<std::uint16_t>(t[7][b0] ^ t[6][b1] ^ t[5][data[i + 2]] ^ t[4][data[i + 3]] ^
                                         t[3][data[i + 4]] ^ t[2][data[i + 5]] ^ t[1][data[i + 6]] ^ t[0][data[i + 7]]);
    }
    if (i + 4 <= size) {
        const unsigned b0 = (crc ^ data[i]) & 0xFF, b1 = ((crc >> 8) ^ data[i + 1]) & 0xFF;
        crc = static_cast<std::uint16_t>(t[3][b0] ^ t[2][b1] ^ t[1][data[i + 2]] ^ t[0][data[i + 3]]);
        i += 4;
    }
    for (; i < size; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFF]);
    return crc;
}

// Bytes 1, 2 with seed 0 give sum1 = 3 and sum2 = 1 + 3 = 4, so 0x00040003. Empty data returns the
// seed as given.
std::uint32_t PageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum1 = seed & 0xFFFF;
    std::uint32_t sum2 = seed >> 16;
    while (size != 0) {
        // 0x15B0 (5552) bytes of 0xFF are the most that the 32-bit sums can take before the
        // modulo, even when both halves of the seed are 0xFFFF.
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
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t PageChecksum2007(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t seed = SizeSeed(size);
    std::uint64_t sum1 = seed & 0xFFFF;
    std::uint64_t sum2 = (seed >> 16) & 0xFFFF;
    std::size_t inChunk = 0;
    InReadOrder2007(data, size, [&](std::uint8_t b) {
        sum1 += b;
        sum2 += sum1;
        if (++inChunk == 0x15B0) {
            sum1 %= 0xFFF1;
            sum2 %= 0xFFF1;
            inChunk = 0;
        }
    });
    // The modulo here covers the bytes since the last full chunk. Empty data leaves just the seed,
    // 0x269EC3.
    return static_cast<std::uint32_t>((sum2 % 0xFFF1) << 16 | (sum1 % 0xFFF1));
}

std::uint64_t PageCrc64(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t seed = SizeSeed(size);
    // This step is cut to 32 bits to fill the upper half of the start value. HeaderCrc64 runs it
    // in 64 bits and adds, so the two start values differ.
    const std::uint32_t next = static_cast<std::uint32_t>(seed) * 0x343FDu + 0x269EC3u;
    std::uint64_t crc = ~(std::uint64_t(next) << 32 | seed);
    InReadOrder2007(data, size, [&](std::uint8_t b) { crc = (crc >> 8) ^ kPageCrc64Table[(crc ^ b) & 0xFF]; });
    return crc;
}

std::uint64_t HeaderCrc64(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t seed = SizeSeed(size);
    const std::uint64_t next = seed * 0x343FD + 0x269EC3;
    std::uint64_t crc = ~((seed << 32) + next + size);
    // The top byte picks the table entry, to match the left shift. Unlike in PageCrc64, the result
    // is inverted at the end.
    InReadOrder2007(data, size, [&](std::uint8_t b) { crc = (crc << 8) ^ kHeaderCrc64Table[(crc >> 56) ^ b]; });
    return ~crc;
}

}  // namespace dwgio
