/*
 * Keeps the process's current cursor and the pictures of cursors made from images. A system
 * cursor's handle is its own number, while an image cursor's handle is a key into a map guarded by
 * a mutex. CreateImageCursor adds to that map and FindCursorImage copies a picture out of it.
 * SetCursor swaps the shared value and passes a change on to the calling thread's display, if it
 * has one.
 */
#include "platform/win32/cursor.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"

namespace {

std::atomic<HCURSOR> g_cursor{nullptr};

struct ImageCursors {
    std::mutex mutex;
    std::map<std::uintptr_t, velmora::win32::detail::CursorImage> by_handle;
    // Keys start well above the highest system number, 32651; the first one given out is 0x60004,
    // so the two kinds of handle cannot collide.
    std::uintptr_t next = 0x60000;
};

ImageCursors& Images() {
    // Never deleted, so lookups still work while other statics are being destroyed at exit.
    static ImageCursors& images = *new ImageCursors;
    return images;
}

bool IsSystemCursor(std::uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32651);
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (instance || !IsSystemCursor(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A system cursor's handle is its number: loading it again gives the same handle.
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor.exchange(cursor);
    // Setting the same cursor again, as happens on repeated pointer moves, costs no call to the
    // display.
    if (previous != cursor) {
        if (auto* display = velmora::win32::detail::DisplayOfThisThread()) display->ShowCursor(cursor);
    }
    return previous;
}

HCURSOR GetCursor() { return g_cursor.load(); }

namespace velmora::win32 {

HCURSOR CreateImageCursor(int width, int height, POINT hot_spot, const std::vector<std::uint32_t>& argb) {
    if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto& images = Images();
    std::lock_guard lock(images.mutex);
    images.next += 4;
    images.by_handle[images.next] = detail::CursorImage{width, height, hot_spot, argb};
    return reinterpret_cast<HCURSOR>(images.next);
}

bool detail::FindCursorImage(HCURSOR cursor, CursorImage* image) {
    auto& images = Images();
    std::lock_guard lock(images.mutex);
    auto it = images.by_handle.find(reinterpret_cast<std::uintptr_t>(cursor));
    if (it == images.by_handle.end()) return false;
    if (image) *image = it->second;
    return true;
}

}  // namespace velmora::win32
