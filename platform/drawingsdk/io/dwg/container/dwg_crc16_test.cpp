// The 16-bit CRC of object records: the published check value, and every length and alignment
// of a buffer against the polynomial worked bit by bit, so that the tables folding several bytes
// at once and the tail after them agree with the definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"

namespace dwgio {
namespace {

std::uint16_t BitByBit(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

TEST(DwgCrc16, CheckValueOfTheDigits) {
    const char digits[] = "123456789";
    EXPECT_EQ(Crc16(0, reinterpret_cast<const std::uint8_t*>(digits), 9), 0xBB3D);
}

TEST(DwgCrc16, EveryLengthAndOffsetMatchesTheBitwiseDefinition) {
    std::vector<std::uint8_t> data(80);
    std::uint32_t x = 12345;
    for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
    for (const std::uint16_t seed : {std::uint16_t(0), std::uint16_t(0xC0C1)})
        for (std::size_t offset = 0; offset < 4; ++offset)
            for (std::size_t size = 0; offset + size <= data.size(); ++size)
                ASSERT_EQ(Crc16(seed, data.data() + offset, size), BitByBit(seed, data.data() + offset, size))
                    << "seed " << seed << " offset " << offset << " size " << size;
}

}  // namespace
}  // namespace dwgio
