#include "platform/drawingsdk/io/dwg/object_map.h"

#include <algorithm>

#include "platform/drawingsdk/io/dwg/bit_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/dwg_read_error.h"

namespace dwgio {

void ObjectMap::Read(DwgFile& file) {
    entries_.clear();
    const ByteView map = file.handles;
    std::size_t pos = 0;
    bool crcReported = false;
    while (map.size - pos >= 2) {
        const std::size_t size = std::size_t(map.data[pos]) << 8 | map.data[pos + 1];
        if (size <= 2) break;
        if (size > map.size - pos) Fail("the handle map is truncated");
        if (map.size - pos - size >= 2) {
            const std::uint16_t stored = static_cast<std::uint16_t>(map.data[pos + size] << 8 | map.data[pos + size + 1]);
            if (Crc16(0xC0C1, map.data + pos, size) != stored && !crcReported) {
                file.warnings.push_back("CRC mismatch in the handle map");
                crcReported = true;
            }
        }
        DwgBitReader r(map.data + pos + 2, size - 2, file.version);
        std::uint64_t handle = 0;
        std::int64_t offset = 0;
        while (r.remaining() >= 16) {
            handle += r.UMC();
            offset += r.MC();
            if (offset < 0 || static_cast<std::uint64_t>(offset) >= file.objects.size) continue;
            entries_.push_back({handle, static_cast<std::uint64_t>(offset)});
        }
        pos += size + 2;
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ObjectLocation& a, const ObjectLocation& b) { return a.handle < b.handle; });
    // A handle listed twice keeps its last location.
    std::vector<ObjectLocation> unique;
    unique.reserve(entries_.size());
    for (const auto& e : entries_) {
        if (!unique.empty() && unique.back().handle == e.handle) unique.back() = e;
        else unique.push_back(e);
    }
    entries_.swap(unique);
}

const ObjectLocation* ObjectMap::Find(std::uint64_t handle) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), handle,
                               [](const ObjectLocation& e, std::uint64_t h) { return e.handle < h; });
    return it != entries_.end() && it->handle == handle ? &*it : nullptr;
}

std::uint64_t ObjectMap::MaxHandle() const { return entries_.empty() ? 0 : entries_.back().handle; }

}  // namespace dwgio
