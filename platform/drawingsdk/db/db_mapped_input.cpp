/*
 * Keeps a process-wide list of registered input ranges and gives pages inside them back to the
 * system. Constructing an OdDbMappedInput adds a range and destroying it removes it, so it must be
 * destroyed before its memory is unmapped. One mutex guards the list.
 */
#include "platform/drawingsdk/db/db_mapped_input.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Mapping {
    const uint8_t* begin;
    const uint8_t* end;
};

struct Mappings {
    std::mutex mutex;
    std::vector<Mapping> all;
};

Mappings& mappings() {
    static Mappings* m = new Mappings;  // never destroyed: readers may run while the program ends
    return *m;
}

constexpr std::uintptr_t kPage = 4096;

}  // namespace

OdDbMappedInput::OdDbMappedInput(const uint8_t* data, size_t size) : data_(data), size_(size) {
    Mappings& m = mappings();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.all.push_back({data, data + size});
}

OdDbMappedInput::~OdDbMappedInput() {
    Mappings& m = mappings();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = std::find_if(m.all.begin(), m.all.end(), [&](const Mapping& x) { return x.begin == data_; });
    if (it != m.all.end()) m.all.erase(it);
}

void odDbDoneWithInput(const uint8_t* begin, size_t size) noexcept {
    if (!begin || size == 0) return;
    const uint8_t* end = begin + size;
    Mappings& m = mappings();
    // The lock also keeps the mapping from going away meanwhile.
    std::lock_guard<std::mutex> lock(m.mutex);
    for (const Mapping& x : m.all) {
        // The bytes must lie wholly inside one mapping; a range that crosses its edge is ignored.
        if (begin < x.begin || end > x.end) continue;
        // Only whole pages: their neighbours may still be read.
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(kPage - 1);
        // Offsets 100 to 10000 from a page boundary give back 4096 to 8192. For 100 to 200, to
        // lies below from and the unsigned length would wrap.
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        return;
    }
}
