#include "platform/win32/display/window_surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/win32/display_link.h"

namespace velmora::win32::detail {
namespace {

struct Surfaces {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, cairo_surface_t*> by_window;
};

Surfaces& Store() {
    static Surfaces& store = *new Surfaces;
    return store;
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

struct PixelMapping {
    void* address;
    std::size_t size;
};

const cairo_user_data_key_t kPixelMappingKey{};

void Unmap(void* data) {
    auto* mapping = static_cast<PixelMapping*>(data);
    ::munmap(mapping->address, mapping->size);
    delete mapping;
}

// A window-sized surface whose pages are all made present by one call: touching the fresh pages
// one by one while painting takes a fault each, many times the cost of the paint on some machines.
cairo_surface_t* NewSurface(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    void* pixels = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stride <= 0 || pixels == MAP_FAILED) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
#ifdef MADV_POPULATE_WRITE
    ::madvise(pixels, size, MADV_POPULATE_WRITE);
#endif
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, stride);
    auto* mapping = new PixelMapping{pixels, size};
    if (cairo_surface_set_user_data(surface, &kPixelMappingKey, mapping, &Unmap) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Unmap(mapping);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return surface;
}

}  // namespace

cairo_surface_t* WindowSurface(HWND top_level, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto& store = Store();
    std::lock_guard lock(store.mutex);
    cairo_surface_t*& slot = store.by_window[Key(top_level)];
    if (slot && cairo_image_surface_get_width(slot) == width && cairo_image_surface_get_height(slot) == height) {
        return cairo_surface_reference(slot);
    }
    cairo_surface_t* resized = NewSurface(width, height);
    if (slot) {
        cairo_t* cr = cairo_create(resized);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, slot, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(slot);
    }
    slot = resized;
    return cairo_surface_reference(slot);
}

cairo_surface_t* ExistingWindowSurface(HWND top_level) {
    auto& store = Store();
    std::lock_guard lock(store.mutex);
    auto it = store.by_window.find(Key(top_level));
    return it == store.by_window.end() ? nullptr : cairo_surface_reference(it->second);
}

void DropWindowSurface(HWND top_level) {
    cairo_surface_t* surface = nullptr;
    {
        auto& store = Store();
        std::lock_guard lock(store.mutex);
        auto it = store.by_window.find(Key(top_level));
        if (it == store.by_window.end()) return;
        surface = it->second;
        store.by_window.erase(it);
    }
    cairo_surface_destroy(surface);
}

}  // namespace velmora::win32::detail
