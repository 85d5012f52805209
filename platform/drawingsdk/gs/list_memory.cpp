/*
 * Hands out pieces of one large mapping by moving a pointer forward, and turns to the heap when
 * there is no mapping or a piece does not fit. Both kinds of memory can be in use at once, so
 * freeing tells them apart by address.
 */
#include "platform/drawingsdk/gs/list_memory.h"

#include <cstdint>

#include "platform/drawingsdk/db/db_aligned_mapping.h"
#include "platform/drawingsdk/db/db_memory.h"

namespace {

void* heapAllocate(std::size_t bytes, std::size_t alignment) {
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t(alignment));
    return ::operator new(bytes);
}

// Size and alignment must be those given to heapAllocate, since the aligned and plain forms of new
// and delete have to pair up.
void heapFree(void* p, std::size_t bytes, std::size_t alignment) noexcept {
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p, bytes, std::align_val_t(alignment));
    else
        ::operator delete(p, bytes);
}

}  // namespace

OdGsListMemory::~OdGsListMemory() { odDbFreeLarge(begin_, mapped_); }

void OdGsListMemory::prepare(std::size_t bytes) {
    // less than a large page would waste most of one
    if (begin_ || bytes < kOdDbHugePage) return;
    // whole large pages, so that all of the stretch is asked for in large pages and backed at once
    const std::size_t mapped = odDbHugePages(bytes);
    // Running out of memory here is not an error: begin_ stays null and allocate goes on using the
    // heap.
    try {
        begin_ = static_cast<char*>(odDbAllocLarge(mapped));
    } catch (const std::bad_alloc&) {
        return;
    }
    mapped_ = mapped;
    next_ = begin_;
    end_ = begin_ + mapped_;
}

void* OdGsListMemory::allocate(std::size_t bytes, std::size_t alignment) {
    // Rounds up to the alignment, which must be a power of two: 0x1005 with alignment 8 gives
    // 0x1008. The rounded address can pass end_, so that is tested before the subtraction, which
    // would otherwise wrap round.
    const auto at = (reinterpret_cast<std::uintptr_t>(next_) + alignment - 1) & ~std::uintptr_t(alignment - 1);
    if (begin_ && at <= reinterpret_cast<std::uintptr_t>(end_) &&
        bytes <= reinterpret_cast<std::uintptr_t>(end_) - at) {
        next_ = reinterpret_cast<char*>(at) + bytes;
        return reinterpret_cast<char*>(at);
    }
    return heapAllocate(bytes, alignment);
}

void OdGsListMemory::deallocate(void* p, std::size_t bytes, std::size_t alignment) noexcept {
    if (p && !holds(p)) heapFree(p, bytes, alignment);
}
