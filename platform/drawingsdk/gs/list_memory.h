#pragma once
// Memory for the arrays of one large display list, taken in whole large pages at once.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// One stretch of memory that a list's arrays are carved from once the list knows about how
// large it grows: a list of several megabytes written for the first time would otherwise take a
// page fault for every 4 KB, which on some machines costs more than drawing what goes into it.
// Memory given back to the stretch is not reused: all of it goes when the stretch does.
class OdGsListMemory {
public:
    OdGsListMemory() = default;
    OdGsListMemory(const OdGsListMemory&) = delete;
    OdGsListMemory& operator=(const OdGsListMemory&) = delete;
    ~OdGsListMemory();

    // Makes a stretch of at least `bytes` ready, in large pages when it is worth them; a second
    // call, or one for too little, does nothing.
    void prepare(std::size_t bytes);
    // From the stretch when it has room, from the heap otherwise.
    void* allocate(std::size_t bytes, std::size_t alignment);
    void deallocate(void* p, std::size_t bytes, std::size_t alignment) noexcept;
    // Bytes left in the stretch.
    std::size_t room() const { return std::size_t(end_ - next_); }
    bool holds(const void* p) const {
        return static_cast<const char*>(p) >= begin_ && static_cast<const char*>(p) < end_;
    }

private:
    char* begin_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t mapped_ = 0;
};

// Allocator of the arrays of a list: from the list's memory, or from the heap without one.
template <class T>
struct OdGsListAllocator {
    using value_type = T;
    OdGsListMemory* memory = nullptr;

    OdGsListAllocator() = default;
    // implicit, so that a list's arrays are declared with their memory alone
    OdGsListAllocator(OdGsListMemory* m) : memory(m) {}
    template <class U>
    OdGsListAllocator(const OdGsListAllocator<U>& other) : memory(other.memory) {}

    T* allocate(std::size_t n) {
        if (!memory) return std::allocator<T>().allocate(n);
        return static_cast<T*>(memory->allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!memory)
            std::allocator<T>().deallocate(p, n);
        else
            memory->deallocate(p, n * sizeof(T), alignof(T));
    }
    template <class U>
    bool operator==(const OdGsListAllocator<U>& other) const {
        return memory == other.memory;
    }
};

template <class T>
using OdGsListArray = std::vector<T, OdGsListAllocator<T>>;
