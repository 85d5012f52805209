#pragma once
// The bytes the process's heap has handed out and not had back, from the allocator itself (the
// sanitizers' one in their builds), so that a test can see what a piece of work keeps.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELMORA_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELMORA_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef VELMORA_HEAP_FROM_SANITIZER
// The sanitizer runtimes export it; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace velmora::testing {

inline std::size_t HeapBytesInUse() {
#ifdef VELMORA_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace velmora::testing
