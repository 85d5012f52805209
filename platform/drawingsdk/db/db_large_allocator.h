#pragma once
// A standard allocator over the large-table memory of db_memory.h, for big arrays that readers
// fill once (huge pages where the kernel gives them: far fewer page faults).

#include <cstddef>

#include "platform/drawingsdk/db/db_memory.h"

template <class T>
struct OdDbLargeAllocator {
    using value_type = T;
    OdDbLargeAllocator() = default;
    template <class U>
    OdDbLargeAllocator(const OdDbLargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(odDbAllocLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { odDbFreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const OdDbLargeAllocator<U>&) const noexcept {
        return true;
    }
};
