#pragma once
// The handle map: every object's handle and where its data starts in the objects stream.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"

namespace dwgio {

// A 64-bit handle stored at 4-byte alignment. It is read and written only by value, so no
// reference to a misaligned 64-bit integer can be bound to it.
class StoredHandle {
public:
    StoredHandle(std::uint64_t value = 0) { std::memcpy(bytes_, &value, sizeof value); }  // NOLINT: converts
    operator std::uint64_t() const {                                                      // NOLINT: converts
        std::uint64_t value;
        std::memcpy(&value, bytes_, sizeof value);
        return value;
    }

private:
    alignas(4) unsigned char bytes_[8];
};

// 12 bytes, one for each object: offsets are 32-bit, which caps the objects section at 4 GB.
struct ObjectLocation {
    StoredHandle handle;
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
