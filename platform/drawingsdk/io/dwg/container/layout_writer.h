#pragma once
// Pieces shared by the per-version layout writers: a little-endian byte sink, framed sections,
// the handle map and the small sections a file carries whether or not the drawing fills them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"

namespace dwgio {

class ByteSink {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void Raw(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void Raw(const std::vector<std::uint8_t>& data) { Raw(data.data(), data.size()); }
    void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void Zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }
    void PadTo(std::size_t size) {
        if (bytes_.size() < size) bytes_.resize(size, 0);
    }
    // Text as a 16-bit count of UTF-16 units (with the terminating zero) and the units.
    void Utf16(const std::u16string& text) {
        U16(static_cast<std::uint16_t>(text.size() + 1));
        for (char16_t c : text) U16(static_cast<std::uint16_t>(c));
        U16(0);
    }
    void Put32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Marks the start of the objects data; object offsets count from its first byte.
inline constexpr std::uint32_t kObjectsStartMarker = 0x0DCA;

// Sentinel, size word(s), payload, CRC, inverted sentinel.
std::vector<std::uint8_t> FrameSection(const DwgSectionsOut& s, const std::vector<std::uint8_t>& payload,
                                       const std::uint8_t* sentinel);
// Sentinel, size, payload, inverted sentinel: the preview carries no CRC. Its image list holds
// file addresses; they are set for a payload that starts at `payloadAddress` in the file, with
// the images following the list in order.
std::vector<std::uint8_t> FramePreview(const std::vector<std::uint8_t>& payload, std::uint64_t payloadAddress);
inline constexpr std::size_t kPreviewPayloadOffset = 16 + 4;

// The handle map: runs of at most 2032 bytes with handle and offset steps, each followed by its
// CRC, and an empty run at the end. `base` is added to every object offset.
std::vector<std::uint8_t> BuildHandleMap(const std::vector<DwgObjectOffset>& objectMap, std::uint64_t base);

// Checks what every layout relies on; throws DwgWriteError.
void CheckSections(const DwgSectionsOut& s);

// What a file carries when the drawing gives nothing for it.
std::vector<std::uint8_t> MinimalPreview();
std::vector<std::uint8_t> MinimalSummaryInfo(DwgVersion version);
std::vector<std::uint8_t> MinimalAuxHeader(const DwgSectionsOut& s);
std::vector<std::uint8_t> TemplateSection(DwgVersion version);
std::vector<std::uint8_t> ObjectFreeSpace(const DwgSectionsOut& s, std::uint64_t objectsSize);
std::vector<std::uint8_t> RevisionHistory();
std::vector<std::uint8_t> ApplicationInfo();
std::vector<std::uint8_t> FileDependencies();

// The version number a file header gives its writing application (23 for AC1015, ...).
std::uint8_t ReleaseNumber(DwgVersion version);
// The maintenance number files of the version carry when saved by its own release. Readers
// take the second size word of AC1024+ sections from it, so 0 would not do for AC1027.
std::uint8_t MaintenanceNumber(DwgVersion version);

std::vector<std::uint8_t> WriteLayoutR2000(const DwgSectionsOut& s);
std::vector<std::uint8_t> WriteLayoutR2004(const DwgSectionsOut& s);
std::vector<std::uint8_t> WriteLayoutR2007(const DwgSectionsOut& s);

}  // namespace dwgio
