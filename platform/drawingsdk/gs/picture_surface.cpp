#include "platform/drawingsdk/gs/picture_surface.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

struct Mapping {
    void* address;
    std::size_t size;
};

const cairo_user_data_key_t kMappingKey{};

void unmap(void* data) {
    auto* mapping = static_cast<Mapping*>(data);
    ::munmap(mapping->address, mapping->size);
    delete mapping;
}

// Anonymous memory of whole large pages, at least `size` bytes; its pages read as zero.
Mapping mapLargePages(std::size_t size) {
    const std::size_t wanted = (size + kLargePage - 1) & ~(kLargePage - 1);
    // mapped one large page longer, to cut out a stretch that starts on one
    const std::size_t mapped = wanted + kLargePage;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return {nullptr, 0};
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = aligned + wanted;
    if (aligned > begin) ::munmap(raw, aligned - begin);
    if (begin + mapped > end) ::munmap(reinterpret_cast<void*>(end), begin + mapped - end);
    return {reinterpret_cast<void*>(aligned), wanted};
}

}  // namespace

cairo_surface_t* odgsCreatePictureSurface(cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(format, width, height);
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    // a small picture faults in few pages, and would waste most of a large one
    if (size < kLargePage) return cairo_image_surface_create(format, width, height);
    const Mapping mapping = mapLargePages(size);
    if (!mapping.address) return cairo_image_surface_create(format, width, height);
#ifdef MADV_HUGEPAGE
    ::madvise(mapping.address, mapping.size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    ::madvise(mapping.address, mapping.size, MADV_POPULATE_WRITE);
#endif
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(mapping.address), format, width, height, stride);
    auto* owned = new Mapping(mapping);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMappingKey, owned, &unmap) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        unmap(owned);
        return cairo_image_surface_create(format, width, height);
    }
    return surface;
}
