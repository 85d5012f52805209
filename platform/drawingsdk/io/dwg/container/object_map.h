#pragma once
// The handle map: every object's handle and where its data starts in the objects stream.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

namespace dwgio {

// 12 bytes, one for each object: offsets are 32-bit, which caps the objects section at 4 GB.
struct [[gnu::packed, gnu::aligned(4)]] ObjectLocation {
    std::uint64_t handle;
    std::uint32_t offset;
};
static_assert(sizeof(ObjectLocation) == 12, "one for each object: keep it small");

// A large drawing lists hundreds of thousands: they go in large-array memory, made for them at once.
using ObjectLocations = std::vector<ObjectLocation, OdDbLargeAllocator<ObjectLocation>>;

class ObjectMap {
public:
    void Read(DwgFile& file);
    // Takes locations known otherwise (sorted by handle).
    void Assign(std::span<const ObjectLocation> entries) { entries_.assign(entries.begin(), entries.end()); }
    const ObjectLocations& entries() const { return entries_; }
    // nullptr when the handle is not in the map.
    const ObjectLocation* Find(std::uint64_t handle) const;
    std::uint64_t MaxHandle() const;

private:
    ObjectLocations entries_;  // sorted by handle
};

}  // namespace dwgio
