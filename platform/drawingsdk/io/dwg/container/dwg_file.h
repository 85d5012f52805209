#pragma once
// A DWG file split into its sections, whatever the version's container layout: the raw bytes of
// the header variables, classes, handle map and objects, plus what is kept unread (preview,
// summary info). Built by the per-version layout readers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

struct ByteView {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool empty() const { return size == 0; }
};

// The file as given by the caller, who keeps it alive while reading.
struct InputBytes {
    const std::uint8_t* begin = nullptr;
    std::size_t length = 0;
    const std::uint8_t* data() const { return begin; }
    std::size_t size() const { return length; }
};

struct DwgFile {
    DwgVersion version = DwgVersion::Unknown;
    std::uint8_t maintenance = 0;
    std::uint16_t codePage = 0;
    std::uint32_t securityFlags = 0;

    InputBytes bytes;

    // Section contents. Views into `bytes` for R2000 and earlier, into `owned` for paged files.
    ByteView header;
    ByteView classes;
    ByteView handles;
    ByteView objects;  // object offsets of the handle map count from its start
    ByteView preview;
    ByteView summaryInfo;
    ByteView auxHeader;
    ByteView dataStore;  // AC1027+: modeler data and thumbnails keyed by object handle

    std::vector<std::vector<std::uint8_t>> owned;
    // Check failures that did not stop reading (CRCs, checksums); the caller reports them.
    std::vector<std::string> warnings;

    ByteView Own(std::vector<std::uint8_t> data) {
        owned.push_back(std::move(data));
        return {owned.back().data(), owned.back().size()};
    }
};

// Reads the version signature and dispatches to the layout reader of that version. Throws
// DwgReadError with a user-facing message for files that are not DWG, too new, encrypted or
// broken beyond recovery.
void ReadDwgLayout(DwgFile& file);

void ReadLayoutR2000(DwgFile& file);  // AC1012, AC1014, AC1015
void ReadLayoutR2004(DwgFile& file);  // AC1018, AC1024, AC1027, AC1032
void ReadLayoutR2007(DwgFile& file);  // AC1021

// The 16-byte sentinels that frame R2000 sections.
extern const std::uint8_t kHeaderSentinel[16];
extern const std::uint8_t kClassesSentinel[16];
extern const std::uint8_t kPreviewSentinel[16];

// The end of a framed section repeats its start sentinel with every bit inverted.
void EndSentinel(const std::uint8_t* sentinel, std::uint8_t* out);
// Bytes of size words in front of a framed section's payload: later files carry a second one.
std::size_t FramedSizeWords(DwgVersion version, std::uint8_t maintenance);

// Strips the sentinel, size word and CRC around a framed section, checking the CRC; returns the
// payload (size word included for CRC purposes, excluded from the view).
ByteView UnframeSection(DwgFile& file, ByteView framed, const std::uint8_t* sentinel, const char* what);

}  // namespace dwgio
