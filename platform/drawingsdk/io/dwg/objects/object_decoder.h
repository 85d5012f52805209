#pragma once
// Decodes one DWG object into the DXF groups the field tables understand, plus what the reader
// needs to place it: its owner, its kind and the handles of what it owns.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawingsdk/io/dwg/sections/dwg_classes.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/container/object_stream.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_types.h"

namespace dwgio {

enum class ObjectKind : std::uint8_t {
    Entity,        // placed in its owner's block (or after its owner entity)
    Object,        // OBJECTS section
    TableControl,  // starts a table
    TableRecord,   // listed in its table
    BlockBegin,    // BLOCK
    BlockEnd,      // ENDBLK
    Unreadable,
};

// What only some objects have: table controls and records, block records, owners of
// sub-entities, and objects that failed to decode.
struct DecodedDetails {
    std::string tableName;                       // table controls: "LAYER", ...
    std::wstring name;                           // table records: their name as their groups give it
    std::vector<std::uint64_t> owned;            // table entries; block contents; vertices and attributes
    std::uint64_t blockBegin = 0, blockEnd = 0;  // block records
    std::uint64_t seqend = 0;                    // polylines and inserts with attributes
    std::string blockGroups;                     // block records: the groups their BLOCK entity ends with
    std::string error;                           // why the object could not be decoded
    std::uint32_t viewportNumberAt = 0;          // viewports: where their number's value sits in their groups
    std::string modelerData;                     // solids: binary modeler data read from inside the entity
    std::uint64_t wideOwner = 0;                 // an owner handle too wide for DecodedObject
    std::uint32_t wideGroupsLength = 0;          // groups too long for DecodedObject
};

// A drawing has one of these for each object; its handle is the one the handle map lists it
// under, when `listed` says the object gives itself that handle. The owner and the length of the
// groups are kept narrow; the rare object whose values do not fit keeps them in its details.
struct DecodedObject {
    std::uint16_t type = 0;
    std::uint8_t arena = 0;
    ObjectKind kind = ObjectKind::Unreadable;
    std::uint32_t groupsOffset = 0;    // the object's binary DXF groups in its arena
    std::uint32_t entityMode : 2 = 0;  // entities: 1 paper space, 2 model space, 0 owner given
    std::uint32_t crcFailed : 1 = 0;
    std::uint32_t keptAsData : 1 = 0;
    std::uint32_t built : 1 = 0;  // built into a database object; only its type group is kept
    std::uint32_t listed : 1 = 0;

private:
    static constexpr std::uint32_t kWideOwner = ~std::uint32_t(0);
    static constexpr std::uint32_t kWideGroupsLength = (std::uint32_t(1) << 26) - 1;
    std::uint32_t groupsLength_ : 26 = 0;
    std::uint32_t owner_ = 0;

public:
    std::unique_ptr<DecodedDetails> details;

    DecodedDetails& more() {
        if (!details) details = std::make_unique<DecodedDetails>();
        return *details;
    }
    std::uint64_t owner() const { return owner_ == kWideOwner ? details->wideOwner : owner_; }
    void SetOwner(std::uint64_t handle) {
        owner_ = handle < kWideOwner ? static_cast<std::uint32_t>(handle) : kWideOwner;
        if (owner_ == kWideOwner) more().wideOwner = handle;
    }
    std::uint32_t groupsLength() const {
        return groupsLength_ == kWideGroupsLength ? details->wideGroupsLength : groupsLength_;
    }
    void SetGroupsLength(std::uint32_t length) {
        groupsLength_ = length < kWideGroupsLength ? length : kWideGroupsLength;
        if (groupsLength_ == kWideGroupsLength) more().wideGroupsLength = length;
    }
};
static_assert(sizeof(void*) != 8 || sizeof(DecodedObject) == 24, "one for each object: keep it small");

// What every decoder may look up: names of table records by handle and the file's classes.
struct DecodeContext {
    const DwgFile* file = nullptr;
    const DwgClasses* classes = nullptr;
    const TextDecoder* text = nullptr;
    std::unordered_map<std::uint64_t, std::wstring> names;
    std::uint64_t modelSpace = 0, paperSpace = 0;

    const std::wstring* NameOf(std::uint64_t handle) const {
        auto it = names.find(handle);
        return it == names.end() ? nullptr : &it->second;
    }
};

// The name of a table record (first pass), or empty when the object is no table record; also
// the object's type and the handle it gives itself.
std::wstring ReadRecordName(const DecodeContext& context, std::uint64_t offset, std::uint16_t* type,
                            std::uint64_t* handle = nullptr);

// Appends the object's groups to `arena` and records where they are; `listedHandle` is the
// handle the handle map lists it under.
DecodedObject DecodeObject(const DecodeContext& context, std::uint64_t offset, std::uint64_t listedHandle,
                           std::string& arena, std::uint8_t arenaIndex);

}  // namespace dwgio
