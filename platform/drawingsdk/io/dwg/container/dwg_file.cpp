/*
 * Sends a drawing to the layout reader its signature calls for, and strips the frame from a
 * section. A frame is a 16-byte start sentinel, one or two size words, the payload and a 16-bit
 * CRC. Damage that makes the bytes unusable goes to Fail, and the code after it relies on Fail not
 * returning; a wrong CRC only adds a warning to the DwgFile.
 */
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

#include <cstring>
#include <string_view>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {

const std::uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                          0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const std::uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                           0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
const std::uint8_t kPreviewSentinel[16] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                           0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};

void ReadDwgLayout(DwgFile& file) {
    if (file.bytes.size() < 0x100 || std::memcmp(file.bytes.data(), "AC", 2) != 0) {
        Fail("the file is not a DWG drawing");
    }
    const std::string_view signature(reinterpret_cast<const char*>(file.bytes.data()), 6);
    file.version = VersionFromSignature(signature);
    switch (file.version) {
        case DwgVersion::R13:
        case DwgVersion::R14:
        case DwgVersion::R2000: ReadLayoutR2000(file); break;
        case DwgVersion::R2007: ReadLayoutR2007(file); break;
        case DwgVersion::R2004:
        case DwgVersion::R2010:
        case DwgVersion::R2013:
        case DwgVersion::R2018: ReadLayoutR2004(file); break;
        default: Fail("the DWG version " + std::string(signature) + " is not supported");
    }
}

void EndSentinel(const std::uint8_t* sentinel, std::uint8_t* out) {
    for (int i = 0; i < 16; ++i) out[i] = static_cast<std::uint8_t>(~sentinel[i]);
}

// The comparisons rely on DwgVersion listing the releases in ascending order. R2010 with
// maintenance 3 gives 4 and with maintenance 4 gives 8; R2013 gives 8 at any maintenance.
std::size_t FramedSizeWords(DwgVersion version, std::uint8_t maintenance) {
    if (version >= DwgVersion::R2013 || (version >= DwgVersion::R2010 && maintenance > 3)) return 8;
    return 4;
}

ByteView UnframeSection(DwgFile& file, ByteView framed, const std::uint8_t* sentinel, const char* what) {
    if (framed.size < 16 + 4 + 2) Fail(std::string("the ") + what + " section is truncated");
    if (std::memcmp(framed.data, sentinel, 16) != 0)
        Fail(std::string("the ") + what + " section is damaged (no start marker)");
    const std::uint8_t* p = framed.data + 16;
    // Just the first word, low byte first, is taken as the size; a second one is stepped over but
    // still counts for the CRC.
    const std::uint32_t size =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    const std::size_t start = FramedSizeWords(file.version, file.maintenance);
    if (size > framed.size - 16 - start) Fail(std::string("the ") + what + " section is truncated");
    // Without two bytes left after the payload there is no CRC to compare, and the payload is
    // returned unchecked.
    if (framed.size - 16 - start - size >= 2) {
        const std::uint8_t* crcAt = p + start + size;
        const std::uint16_t stored = static_cast<std::uint16_t>(crcAt[0] | crcAt[1] << 8);
        if (Crc16(0xC0C1, p, start + size) != stored)
            file.warnings.push_back(std::string("CRC mismatch in the ") + what + " section");
    }
    // The view points into the framed bytes, so it lasts only as long as they do.
    return {p + start, size};
}

}  // namespace dwgio
