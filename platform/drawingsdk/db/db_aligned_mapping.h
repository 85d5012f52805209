#pragma once
// Anonymous memory in whole stretches of 2 MB, aligned to 2 MB, so that the kernel may back it
// with huge pages. Its pages read as zero and are made present only when first touched.

#include <cstddef>

inline constexpr std::size_t kOdDbHugePage = std::size_t(2) << 20;

// `size` rounded up to whole huge pages.
constexpr std::size_t odDbHugePages(std::size_t size) {
    return (size + kOdDbHugePage - 1) & ~(kOdDbHugePage - 1);
}

// A mapping of odDbHugePages(size) bytes; throws std::bad_alloc when there is none. Give it
// back with munmap and the same rounded size.
void* odDbMapAligned(std::size_t size);
