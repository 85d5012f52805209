#pragma once
// Standard allocators over the memory of db_memory.h: OdDbLargeAllocator for big arrays that
// readers fill once (huge pages where the kernel gives them: far fewer page faults),
// OdDbListAllocator for long lists that grow item by item (huge pages as they are written), and
// OdDbObjectAllocator for the small arrays objects own, carved beside the objects themselves
// rather than from the heap one by one (hundreds of thousands of them in a large drawing).

#include <cstddef>

#include "platform/drawingsdk/db/db_memory.h"

template <class T, class Memory>
struct OdDbMemoryAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = OdDbMemoryAllocator<U, Memory>;
    };
    OdDbMemoryAllocator() = default;
    template <class U>
    OdDbMemoryAllocator(const OdDbMemoryAllocator<U, Memory>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 8, "the database's memory is aligned for doubles, no wider");
        return static_cast<T*>(Memory::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Memory::free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const OdDbMemoryAllocator<U, Memory>&) const noexcept {
        return true;
    }
};

struct OdDbLargeMemory {
    static void* allocate(std::size_t size) { return odDbAllocLarge(size); }
    static void free(void* p, std::size_t size) noexcept { odDbFreeLarge(p, size); }
};

struct OdDbListMemory {
    static void* allocate(std::size_t size) { return odDbAllocList(size); }
    static void free(void* p, std::size_t size) noexcept { odDbFreeLarge(p, size); }
};

struct OdDbObjectMemory {
    static void* allocate(std::size_t size) { return odDbAllocObject(size); }
    static void free(void* p, std::size_t size) noexcept { odDbFreeObject(p, size); }
};

template <class T>
using OdDbLargeAllocator = OdDbMemoryAllocator<T, OdDbLargeMemory>;
template <class T>
using OdDbListAllocator = OdDbMemoryAllocator<T, OdDbListMemory>;
template <class T>
using OdDbObjectAllocator = OdDbMemoryAllocator<T, OdDbObjectMemory>;
