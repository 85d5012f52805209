#pragma once
// Reads a whole DWG file into the DXF group stream that the database's field tables read:
// container layout, classes, handle map, then every object decoded on several threads and the
// groups assembled in the order a DXF file has them.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/dwg_version.h"

namespace dwgio {

struct DwgReadStatistics {
    std::size_t objects = 0;
    std::size_t decoded = 0;        // decoded field by field
    std::size_t keptAsData = 0;     // kept as proxies with their data
    std::size_t unreadable = 0;     // dropped: not even their common data could be read
    std::size_t crcFailures = 0;
};

struct DwgReadResult {
    DwgVersion version = DwgVersion::Unknown;
    std::uint16_t codePage = 0;
    std::string dxf;                    // binary DXF
    // With DwgReadOptions::objectsApart the entities and objects stand in `dxf` only by their
    // type group and a prebuilt-object group (io/dxf/dxf_reader.h) naming an entry here; their
    // groups stay in the arenas.
    struct ApartObject {
        std::uint64_t offset;
        std::uint32_t length;
        std::uint32_t arena;
        bool entity;
    };
    std::vector<ApartObject> apart;
    std::deque<std::string> arenas;  // chunks of a few MB, to be let go one by one
    std::vector<std::uint64_t> handles;  // of every object read
    std::vector<std::uint8_t> preview;  // the thumbnail block as stored
    std::vector<std::uint8_t> summaryInfo;
    std::vector<std::string> warnings;  // checksum failures and objects that could not be read
    DwgReadStatistics statistics;
};

struct DwgReadOptions {
    unsigned threads = 0;  // 0: one per processor, at most 8
    bool objectsApart = false;
    // Progress in percent; called from the reading thread only.
    std::function<void(int percent)> progress;
};

// Throws DwgReadError for files that cannot be read at all. The bytes stay the caller's.
DwgReadResult ReadDwgAsDxf(const std::uint8_t* data, std::size_t size, const DwgReadOptions& options = {});

struct DwgFile;
class ObjectMap;
// The same from the sections of a file already taken out of their container.
DwgReadResult DecodeDwgSections(const DwgFile& file, const ObjectMap& map, const DwgReadOptions& options = {});

}  // namespace dwgio
