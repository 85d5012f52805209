#include "platform/drawingsdk/db/db_handle_map.h"

#include <bit>

#include "platform/drawingsdk/db/db_memory.h"

OdDbHandleMap::~OdDbHandleMap() { odDbFreeLarge(slots_, (mask_ + 1) * sizeof(Slot)); }

void OdDbHandleMap::insert(uint64_t handle, OdDbStub* stub) {
    if (!slots_ || (size_ + 1) * 5 > (mask_ + 1) * 4) rehash(slots_ ? (mask_ + 1) * 2 : 64);
    size_t i = slotOf(handle);
    while (slots_[i].handle != 0) i = (i + 1) & mask_;
    slots_[i] = {handle, stub};
    ++size_;
}

size_t OdDbHandleMap::slotsFor(size_t count) { return std::bit_ceil(count + count / 4 + 2); }

void OdDbHandleMap::reserve(size_t count) {
    const size_t want = slotsFor(count);
    if (!slots_ || want > mask_ + 1) rehash(want);
}

void OdDbHandleMap::rehash(size_t slotCount) {
    Slot* old = slots_;
    size_t oldCount = old ? mask_ + 1 : 0;
    slots_ = static_cast<Slot*>(odDbAllocLarge(slotCount * sizeof(Slot)));
    mask_ = slotCount - 1;
    shift_ = 64 - std::countr_zero(slotCount);
    for (size_t k = 0; k < oldCount; ++k) {
        if (old[k].handle == 0) continue;
        size_t i = slotOf(old[k].handle);
        while (slots_[i].handle != 0) i = (i + 1) & mask_;
        slots_[i] = old[k];
    }
    odDbFreeLarge(old, oldCount * sizeof(Slot));
}
