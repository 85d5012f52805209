#include "platform/win32/display/window_surface.h"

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
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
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
