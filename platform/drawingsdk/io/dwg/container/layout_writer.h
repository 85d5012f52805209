#pragma once
// Pieces shared by the per-version layout writers: framed sections,
// the handle map and the small sections a file carries whether or not the drawing fills them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/io/common/byte_sink.h"
#include "platform/drawingsdk/io/dwg/container/dwg_write_sections.h"

namespace dwgio {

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
