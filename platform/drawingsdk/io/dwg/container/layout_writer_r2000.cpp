// AC1015: a file header with section locators, then the sections one after another, the second
// file header after the handle map; objects are addressed by their file offset.
#include "platform/drawingsdk/io/dwg/container/bit_writer.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/dwg/container/layout_writer.h"

namespace dwgio {
namespace {

constexpr std::uint8_t kFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                             0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr std::uint32_t kLocatorCount = 6;
constexpr std::uint16_t kLocatorCrcXor = 0x8461;  // for six locators
// The locator table starts at 0x19 and is followed by a CRC of 2 bytes and an end sentinel of 16:
// 25 + 6 * 9 + 2 + 16 = 97 bytes, so the first section lies at 0x61.
constexpr std::size_t kFileHeaderSize = 0x19 + kLocatorCount * 9 + 2 + 16;
constexpr std::uint8_t kSecondHeaderSentinel[16] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                                    0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};

// Offsets count from the start of the file. A slot that is not placed, such as number 3, stays
// zero in the table.
struct Locator {
    std::uint32_t offset = 0, size = 0;
};

// The second file header: where it lies, the section locators placed so far and the key handles,
// each as its byte count, its index and its bytes (most significant first).
std::vector<std::uint8_t> SecondHeader(const DwgSectionsOut& s, const Locator* locators, std::uint32_t at) {
    DwgBitWriter w(s.version);
    w.BL(static_cast<std::int32_t>(at));
    for (const char* c = SignatureOf(s.version); *c; ++c) w.RC(static_cast<std::uint8_t>(*c));
    for (int i = 0; i < 5; ++i) w.RC(0);
    for (int i = 0; i < 4; ++i) w.B(false);
    // Bytes of no known meaning, as files of the version carry them.
    for (std::uint8_t v : {0xF0, 0x10, 0x00, 0x00, 0x78, 0x01}) w.RC(v);
    w.RC(kLocatorCount);
    for (std::uint32_t i = 0; i < kLocatorCount; ++i) {
        w.RC(static_cast<std::uint8_t>(i));
        w.BL(static_cast<std::int32_t>(locators[i].offset));
        w.BL(static_cast<std::int32_t>(locators[i].size));
    }
    w.BS(static_cast<std::int16_t>(s.keyHandles.size()));
    for (std::size_t i = 0; i < s.keyHandles.size(); ++i) {
        std::uint8_t bytes[8];
        int count = 0;
        // Splits the handle least significant byte first; the loop below writes it backwards.
        // 0x1F4 is held as F4 01 and written as 01 F4 with a count of 2, and a zero handle gets a
        // count of 0 and no bytes.
        for (std::uint64_t h = s.keyHandles[i]; h != 0; h >>= 8) bytes[count++] = static_cast<std::uint8_t>(h);
        w.RC(static_cast<std::uint8_t>(count));
        w.RC(static_cast<std::uint8_t>(i));
        while (count > 0) w.RC(bytes[--count]);
    }
    // The size and the CRC below work on whole bytes, so the bit stream has to end on one.
    w.alignToByte();
    const std::vector<std::uint8_t> body = w.release();

    ByteSink out;
    out.Raw(kSecondHeaderSentinel, 16);
    const std::size_t start = out.size();
    // Counts itself, the body, the CRC and the eight zeros, but neither sentinel: a body of 100
    // bytes gives 114.
    out.U32(static_cast<std::uint32_t>(4 + body.size() + 2 + 8));  // up to the end sentinel
    out.Raw(body);
    // The CRC covers the size word and the body; `start` was taken after the sentinel to leave
    // that out.
    out.U16(Crc16(0xC0C1, out.bytes().data() + start, out.size() - start));
    out.Zeros(8);
    std::uint8_t end[16];
    EndSentinel(kSecondHeaderSentinel, end);
    out.Raw(end, 16);
    return out.Take();
}

}  // namespace

std::vector<std::uint8_t> WriteLayoutR2000(const DwgSectionsOut& s) {
    ByteSink out;
    // Reserved as zeros, since the locators and the CRC are known once the sections are placed; it
    // also makes out.size() a true file offset from here on.
    out.Zeros(kFileHeaderSize);
    Locator locators[kLocatorCount];
    // Reads the offset before appending, and checks the end of the section first so that the
    // 32-bit casts cannot cut a value.
    auto place = [&](int number, const std::vector<std::uint8_t>& bytes) {
        if (out.size() + bytes.size() > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for an AC1015 file");
        locators[number] = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(bytes.size())};
        out.Raw(bytes);
    };

    place(5, s.auxHeader.empty() ? MinimalAuxHeader(s) : s.auxHeader);
    // The preview has no locator; the file header points to it at 0x0D. Its payload starts 20
    // bytes further on, after the sentinel and the size.
    const std::uint32_t previewAt = static_cast<std::uint32_t>(out.size());
    out.Raw(FramePreview(s.preview.empty() ? MinimalPreview() : s.preview, previewAt + kPreviewPayloadOffset));
    place(0, FrameSection(s, s.header, kHeaderSentinel));
    place(1, FrameSection(s, s.classes, kClassesSentinel));
    out.U32(kObjectsStartMarker);
    // Taken after the marker, so that it is the address of the first object byte. With objectsAt
    // 0x5000, an object at 0x10 in s.objects is mapped to 0x5010.
    const std::uint64_t objectsAt = out.size();
    if (objectsAt + s.objects.size() > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for an AC1015 file");
    out.Raw(s.objects);
    place(2, BuildHandleMap(s.objectMap, objectsAt));
    out.Raw(SecondHeader(s, locators, static_cast<std::uint32_t>(out.size())));
    place(4, TemplateSection(s.version));

    auto& b = out.bytes();
    const char* signature = SignatureOf(s.version);
    for (int i = 0; i < 6; ++i) b[i] = static_cast<std::uint8_t>(signature[i]);
    b[0x0B] = s.maintenance;
    b[0x0C] = 1;
    out.Put32At(0x0D, previewAt);
    b[0x11] = ReleaseNumber(s.version);
    b[0x12] = s.maintenance;
    b[0x13] = static_cast<std::uint8_t>(s.codePage);
    b[0x14] = static_cast<std::uint8_t>(s.codePage >> 8);
    out.Put32At(0x15, kLocatorCount);
    for (std::uint32_t i = 0; i < kLocatorCount; ++i) {
        const std::size_t at = 0x19 + i * 9;
        b[at] = static_cast<std::uint8_t>(i);
        out.Put32At(at + 1, locators[i].offset);
        out.Put32At(at + 5, locators[i].size);
    }
    const std::size_t tableEnd = 0x19 + kLocatorCount * 9;
    // The CRC covers the 0x4F bytes before it, so the header fields and locators must be filled in
    // by now; a later change to them would break it.
    const std::uint16_t crc = Crc16(0, b.data(), tableEnd) ^ kLocatorCrcXor;
    b[tableEnd] = static_cast<std::uint8_t>(crc);
    b[tableEnd + 1] = static_cast<std::uint8_t>(crc >> 8);
    for (int i = 0; i < 16; ++i) b[tableEnd + 2 + i] = kFileHeaderEnd[i];
    return out.Take();
}

}  // namespace dwgio
