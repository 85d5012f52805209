#include "platform/drawingsdk/io/dwg/container/object_map.h"

#include <algorithm>
#include <limits>

#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"

namespace dwgio {

namespace {

// The most locations the map's pages can list: each ends in two bytes without their top bit,
// the last of its handle step and of its offset step.
std::size_t MostLocations(const ByteView& map) {
    std::size_t ends = 0;
    for (std::size_t pos = 0; map.size - pos >= 2;) {
        const std::size_t size = std::size_t(map.data[pos]) << 8 | map.data[pos + 1];
        if (size <= 2 || size > map.size - pos) break;
        for (std::size_t i = pos + 2; i < pos + size; ++i) ends += (map.data[i] & 0x80) == 0;
        pos += size + 2;
    }
    return ends / 2;
}

}  // namespace

void ObjectMap::Read(DwgFile& file) {
    entries_.clear();
    if (file.objects.size > std::numeric_limits<std::uint32_t>::max())
        Fail("the objects section is larger than 4 GB, more than this reader handles");
    const ByteView map = file.handles;
    // Made once at its size: growing copies every location and touches fresh pages each time.
    entries_.reserve(MostLocations(map));
    std::size_t pos = 0;
    bool crcReported = false;
    while (map.size - pos >= 2) {
        const std::size_t size = std::size_t(map.data[pos]) << 8 | map.data[pos + 1];
        if (size <= 2) break;
        if (size > map.size - pos) Fail("the handle map is truncated");
        if (map.size - pos - size >= 2) {
            const std::uint16_t stored =
                static_cast<std::uint16_t>(map.data[pos + size] << 8 | map.data[pos + size + 1]);
            if (Crc16(0xC0C1, map.data + pos, size) != stored && !crcReported) {
                file.warnings.push_back("CRC mismatch in the handle map");
                crcReported = true;
            }
        }
        // Pairs of modular numbers: handle step (unsigned) and offset step (signed).
        const std::uint8_t* p = map.data + pos + 2;
        const std::uint8_t* end = map.data + pos + size;
        std::uint64_t handle = 0;
        // Offsets move by signed steps; unsigned arithmetic wraps where hostile steps would
        // overflow, and a wrapped "negative" offset fails the size check like any other.
        std::uint64_t offset = 0;
        while (p < end) {
            std::uint64_t step = 0;
            unsigned shift = 0;
            while (p < end && (*p & 0x80) && shift < 63) {
                step |= std::uint64_t(*p++ & 0x7F) << shift;
                shift += 7;
            }
            if (p >= end) break;
            step |= std::uint64_t(*p++ & 0x7F) << shift;
            std::uint64_t delta = 0;
            shift = 0;
            while (p < end && (*p & 0x80) && shift < 63) {
                delta |= std::uint64_t(*p++ & 0x7F) << shift;
                shift += 7;
            }
            if (p >= end) break;
            const std::uint8_t last = *p++;
            delta |= std::uint64_t(last & 0x3F) << shift;
            handle += step;
            offset = (last & 0x40) ? offset - delta : offset + delta;
            if (offset >= file.objects.size) continue;
            entries_.push_back({handle, static_cast<std::uint32_t>(offset)});
        }
        pos += size + 2;
    }
    auto byHandle = [](const ObjectLocation& a, const ObjectLocation& b) { return a.handle < b.handle; };
    if (!std::is_sorted(entries_.begin(), entries_.end(), byHandle))
        std::stable_sort(entries_.begin(), entries_.end(), byHandle);
    // A handle listed twice keeps its last location.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (kept > 0 && entries_[kept - 1].handle == entries_[i].handle)
            entries_[kept - 1] = entries_[i];
        else
            entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
}

const ObjectLocation* ObjectMap::Find(std::uint64_t handle) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), handle,
                               [](const ObjectLocation& e, std::uint64_t h) { return e.handle < h; });
    return it != entries_.end() && it->handle == handle ? &*it : nullptr;
}

std::uint64_t ObjectMap::MaxHandle() const { return entries_.empty() ? 0 : std::uint64_t{entries_.back().handle}; }

}  // namespace dwgio
