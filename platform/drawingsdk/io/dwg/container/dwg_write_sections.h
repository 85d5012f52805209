#pragma once
// The contract between the two halves of DWG writing. The section encoder turns a database into
// section payloads in one version's bit format; the layout writer frames and places them in that
// version's container (file header, section locators or page and section maps, CRCs, checksums,
// compression, the R2007 page layout) and builds the handle map from the object offsets.
//
// Each payload is exactly what the layout readers hand to the decoders in DwgFile: reading back a
// written file gives the same bytes in DwgFile::header, classes, objects (from the first object on),
// preview, summaryInfo, auxHeader and dataStore.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

namespace dwgio {

class DwgWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DwgObjectOffset {
    std::uint64_t handle = 0;
    std::uint32_t offset = 0;  // of the object's size field, counted from the start of `objects`
};

struct DwgSectionsOut {
    DwgVersion version = DwgVersion::R2000;
    std::uint8_t maintenance = 0;
    std::uint16_t codePage = 30;  // ANSI_1252 unless the drawing says otherwise

    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> classes;
    std::vector<std::uint8_t> objects;
    std::vector<DwgObjectOffset> objectMap;  // ascending by handle, one entry per object

    // AC1015's second file header repeats the handle seed and these objects' handles: the block,
    // layer, style, linetype, view, UCS, viewport, application, dimension style and viewport
    // entity controls, the named objects, multiline style and group dictionaries (0: none).
    std::array<std::uint64_t, 14> keyHandles{};

    // Optional: the layout writer writes minimal valid contents for the empty ones.
    std::vector<std::uint8_t> preview;
    std::vector<std::uint8_t> summaryInfo;
    std::vector<std::uint8_t> auxHeader;
    // AC1027+: the data store (modeler data, block previews); left out when empty.
    std::vector<std::uint8_t> dataStore;
};

// Builds the whole file. Throws DwgWriteError when the sections cannot be laid
// out in the version (for instance R13/R14, which are not written).
std::vector<std::uint8_t> WriteDwgLayout(const DwgSectionsOut& sections);

}  // namespace dwgio
