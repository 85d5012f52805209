#pragma once
// Reads a whole DWG file into the DXF group stream that the database's field tables read:
// container layout, classes, handle map, then every object decoded on several threads and the
// groups assembled in the order a DXF file has them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "platform/drawingsdk/io/dwg/objects/decode_to_entity.h"

namespace dwgio {

struct DwgReadStatistics {
    std::size_t objects = 0;
    std::size_t decoded = 0;     // decoded field by field
    std::size_t keptAsData = 0;  // kept as proxies with their data
    std::size_t unreadable = 0;  // dropped: not even their common data could be read
    std::size_t crcFailures = 0;
};

struct DwgReadResult {
    DwgVersion version = DwgVersion::Unknown;
    std::uint16_t codePage = 0;
    std::string dxf;                    // binary DXF
    std::vector<std::uint8_t> preview;  // the thumbnail block as stored
    std::vector<std::uint8_t> summaryInfo;
    std::vector<std::string> warnings;  // checksum failures and objects that could not be read
    DwgReadStatistics statistics;
};

// The records of the tables that entities name (layers, linetypes, text styles, dimension
// styles, blocks), by the names and in the order the group stream gives them to the DXF reader.
struct DwgSymbolRecords {
    struct Record {
        std::wstring name;
        std::uint64_t handle;
    };
    std::vector<Record> layers, linetypes, textStyles, dimStyles, blocks;
};

// Builds entities and objects into database objects while they are decoded, on the thread that
// decoded each, so that their groups need not be kept. Those it builds stand in the group
// stream only by their type group and a prebuilt-object group (io/dxf/dxf_reader.h) with the
// number given here; the others are in the stream in full.
class DwgObjectBuilder {
public:
    virtual ~DwgObjectBuilder() = default;
    // Once, before any entity or object is decoded: all objects the handle map lists (their
    // numbers are their places there; the list stays until the last is built), which of them
    // could be opened, and the table records.
    virtual void Prepare(DwgVersion version, std::span<const ObjectLocation> objects,
                         std::span<const std::uint8_t> opened, const DwgSymbolRecords& records, unsigned threads) = 0;
    // The groups of entity or object `number`; true when it was built. Called from several
    // threads at once, `thread` telling which.
    virtual bool Build(std::size_t number, std::string_view groups, bool entity, unsigned thread) = 0;
    // Where thread `thread` builds entities of the common kinds while they are decoded
    // (decode_to_entity.h).
    virtual DecodedEntityTarget& TargetFor(unsigned thread) = 0;
    // Entity `number` built there, with the handle and owner it gives; true when it is kept.
    virtual bool KeepDecoded(std::size_t number, OdDbObjectPtr entity, const OdDbDxfObjectHeader& header) = 0;
};

struct DwgReadOptions {
    unsigned threads = 0;  // 0: one per processor, at most 4, fewer for small drawings
    DwgObjectBuilder* builder = nullptr;
    // Progress in percent; called from the reading thread only.
    std::function<void(int percent)> progress;
};

// Throws DwgReadError for files that cannot be read at all. The bytes stay the caller's.
DwgReadResult ReadDwgAsDxf(const std::uint8_t* data, std::size_t size, const DwgReadOptions& options = {});

struct DwgFile;
// The same from the sections of a file already taken out of their container.
DwgReadResult DecodeDwgSections(const DwgFile& file, const ObjectMap& map, const DwgReadOptions& options = {});

}  // namespace dwgio
