// R13 to R2000: a file header with section locators pointing at contiguous sections; objects
// are addressed by absolute file offset.
#include <algorithm>
#include <string>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Size is compared with what remains after offset, not offset + size with the file length, because
// that 32-bit sum could wrap. The first test must come first, so that the subtraction cannot go
// below zero.
ByteView Slice(const DwgFile& file, std::uint32_t offset, std::uint32_t size, const char* what) {
    if (offset > file.bytes.size() || size > file.bytes.size() - offset) {
        Fail(std::string("the file is truncated: its ") + what + " section lies beyond its end");
    }
    return {file.bytes.data() + offset, size};
}

ByteView PreviewAt(const DwgFile& file, std::uint32_t offset) {
    // A preview is optional, so a zero offset, too little room for the sentinel and size, or a
    // wrong sentinel gives an empty view where a required section would fail.
    if (offset == 0 || offset >= file.bytes.size() || file.bytes.size() - offset < 16 + 4) return {};
    ByteView rest{file.bytes.data() + offset, file.bytes.size() - offset};
    if (std::equal(kPreviewSentinel, kPreviewSentinel + 16, rest.data)) {
        const std::uint32_t size = Le32(rest.data + 16);
        if (size <= rest.size - 20) return {rest.data + 20, size};
    }
    return {};
}

}  // namespace

void ReadLayoutR2000(DwgFile& file) {
    const std::uint8_t* b = file.bytes.data();
    file.maintenance = b[0x0B];
    file.codePage = static_cast<std::uint16_t>(b[0x13] | b[0x14] << 8);
    const std::uint32_t count = Le32(b + 0x15);
    // Sections 0, 1 and 2 are all read below, hence at least 3 records; the upper limit matches
    // the 16 slots of locators.
    if (count < 3 || count > 16) Fail("the DWG file header is damaged (section table)");
    // Each record is a number byte and two 32-bit fields. With 6 records the table ends at 25 + 54
    // = 79, so the CRC is in bytes 79 and 80.
    const std::size_t tableEnd = 0x19 + std::size_t(count) * 9;
    if (tableEnd + 2 > file.bytes.size()) Fail("the file is truncated in its header");
    static const std::uint16_t kCrcXor[] = {0, 0, 0, 0xA598, 0x8101, 0x3CC4, 0x8461};
    const std::uint16_t storedCrc = static_cast<std::uint16_t>(b[tableEnd] | b[tableEnd + 1] << 8);
    std::uint16_t crc = Crc16(0, b, tableEnd);
    // The stored CRC is XORed with a value chosen by the record count; counts above 6 have no
    // entry and are compared unchanged.
    if (count < sizeof kCrcXor / sizeof kCrcXor[0]) crc ^= kCrcXor[count];
    if (crc != storedCrc) file.warnings.push_back("CRC mismatch in the file header");

    struct Locator {
        std::uint32_t offset = 0, size = 0;
    } locators[16];
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* rec = b + 0x19 + i * 9;
        // Records go into slots by their own number, not by position in the table. A number of 16
        // or more is skipped, and a slot never filled stays at offset 0, size 0.
        if (rec[0] < 16) locators[rec[0]] = {Le32(rec + 1), Le32(rec + 5)};
    }
    auto section = [&](int number, const char* what) {
        return Slice(file, locators[number].offset, locators[number].size, what);
    };
    file.header = UnframeSection(file, section(0, "header"), kHeaderSentinel, "header");
    file.classes = UnframeSection(file, section(1, "classes"), kClassesSentinel, "classes");
    file.handles = section(2, "handle map");
    // The view starts at byte 0 of the file because the handle map's offsets are absolute here; a
    // narrower view would shift every object.
    file.objects = {file.bytes.data(), file.bytes.size()};
    file.preview = PreviewAt(file, Le32(b + 0x0D));
}

}  // namespace dwgio
