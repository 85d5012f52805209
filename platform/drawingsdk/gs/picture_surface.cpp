#include "platform/drawingsdk/gs/picture_surface.h"

#include <sys/mman.h>

#include <cstddef>
#include <new>

#include "platform/drawingsdk/db/db_aligned_mapping.h"

namespace {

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
    try {
        return {odDbMapAligned(size), odDbHugePages(size)};
    } catch (const std::bad_alloc&) {
        return {nullptr, 0};
    }
}

}  // namespace

cairo_surface_t* odgsCreatePictureSurface(cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return cairo_image_surface_create(format, width, height);
    const std::size_t size = std::size_t(stride) * std::size_t(height);
    // a small picture faults in few pages, and would waste most of a large one
    if (size < kOdDbHugePage) return cairo_image_surface_create(format, width, height);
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
