// AC1015: a file header with section locators, then the sections one after another; objects are
// addressed by their file offset.
#include "platform/drawingsdk/io/dwg/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/dwg_file.h"
#include "platform/drawingsdk/io/dwg/layout_writer.h"

namespace dwgio {
namespace {

constexpr std::uint8_t kFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                             0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr std::uint32_t kLocatorCount = 6;
constexpr std::uint16_t kLocatorCrcXor = 0x8461;  // for six locators
constexpr std::size_t kFileHeaderSize = 0x19 + kLocatorCount * 9 + 2 + 16;

}  // namespace

std::vector<std::uint8_t> WriteLayoutR2000(const DwgSectionsOut& s) {
    ByteSink out;
    out.Zeros(kFileHeaderSize);
    struct Locator {
        std::uint32_t offset = 0, size = 0;
    } locators[kLocatorCount];
    auto place = [&](int number, const std::vector<std::uint8_t>& bytes) {
        if (out.size() + bytes.size() > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for an AC1015 file");
        locators[number] = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(bytes.size())};
        out.Raw(bytes);
    };

    place(5, s.auxHeader.empty() ? MinimalAuxHeader(s) : s.auxHeader);
    const std::uint32_t previewAt = static_cast<std::uint32_t>(out.size());
    out.Raw(FramePreview(s.preview.empty() ? MinimalPreview() : s.preview, previewAt + kPreviewPayloadOffset));
    place(0, FrameSection(s, s.header, kHeaderSentinel));
    place(1, FrameSection(s, s.classes, kClassesSentinel));
    out.U32(kObjectsStartMarker);
    const std::uint64_t objectsAt = out.size();
    if (objectsAt + s.objects.size() > 0xFFFFFFFFu) throw DwgWriteError("the drawing is too large for an AC1015 file");
    out.Raw(s.objects);
    place(2, BuildHandleMap(s.objectMap, objectsAt));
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
    const std::uint16_t crc = Crc16(0, b.data(), tableEnd) ^ kLocatorCrcXor;
    b[tableEnd] = static_cast<std::uint8_t>(crc);
    b[tableEnd + 1] = static_cast<std::uint8_t>(crc >> 8);
    for (int i = 0; i < 16; ++i) b[tableEnd + 2 + i] = kFileHeaderEnd[i];
    return out.Take();
}

}  // namespace dwgio
