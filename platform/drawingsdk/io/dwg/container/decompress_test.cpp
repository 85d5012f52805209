#include "platform/drawingsdk/io/dwg/container/decompress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

std::string Run2004(const std::vector<std::uint8_t>& in, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    Decompress2004(in.data(), in.size(), out);
    return std::string(out.begin(), out.end());
}

TEST(Decompress2004, CopiesLiteralsAndOverlappingBackReferences) {
    // Literal "abcd" (0x01 = 4 bytes), then 0x40-form copy: 3 bytes from 4 back, no literal,
    // then the end marker.
    EXPECT_EQ(Run2004({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x00, 0x11}, 7), "abcdabc");
    // A back-reference one byte back repeats the last byte (overlap).
    EXPECT_EQ(Run2004({0x01, 'x', 'y', 'z', 'w', 0x50, 0x00, 0x11}, 8), "xyzwwwww");
}

TEST(Decompress2004, RejectsStreamsThatLeaveTheirBounds) {
    // A reference before the start of the output.
    EXPECT_THROW(Run2004({0x01, 'a', 'b', 'c', 'd', 0x4C, 0x05, 0x11}, 16), DwgReadError);
    // More output than the page holds.
    EXPECT_THROW(Run2004({0x01, 'a', 'b', 'c', 'd', 0x11}, 2), DwgReadError);
    // No end marker.
    EXPECT_THROW(Run2004({0x01, 'a', 'b', 'c', 'd'}, 16), DwgReadError);
}

TEST(Decompress2007, ReadsLiteralRunsInTheirStoredOrder) {
    // Literal of 8 (opcode 0x00): stored in order; then a copy of 6 bytes one back.
    std::vector<std::uint8_t> in = {0x00, '0', '1', '2', '3', '4', '5', '6', '7', 0x60, 0x00};
    std::vector<std::uint8_t> out(14);
    Decompress2007(in.data(), in.size(), out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "01234567777777");
    // Two-byte literal runs are stored reversed.
    std::vector<std::uint8_t> start = {0x20, 0x00, 0x00, 0x02, 'b', 'a'};
    std::vector<std::uint8_t> two(2);
    Decompress2007(start.data(), start.size(), two);
    EXPECT_EQ(std::string(two.begin(), two.end()), "ab");
}

TEST(Decompress2007, RejectsStreamsThatLeaveTheirBounds) {
    std::vector<std::uint8_t> in = {0x00, '0', '1', '2', '3', '4', '5', '6', '7', 0x60, 0xF8};
    std::vector<std::uint8_t> out(64);
    EXPECT_THROW(Decompress2007(in.data(), in.size(), out), DwgReadError);
    std::vector<std::uint8_t> small(4);
    std::vector<std::uint8_t> literal = {0x00, '0', '1', '2', '3', '4', '5', '6', '7'};
    EXPECT_THROW(Decompress2007(literal.data(), literal.size(), small), DwgReadError);
}

}  // namespace
}  // namespace dwgio
