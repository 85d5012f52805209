#include "platform/win32/cursor.h"

#include <atomic>

#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"

namespace {

std::atomic<HCURSOR> g_cursor{nullptr};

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
    if (previous != cursor) {
        if (auto* display = velmora::win32::detail::DisplayOfThisThread()) display->ShowCursor(cursor);
    }
    return previous;
}

HCURSOR GetCursor() { return g_cursor.load(); }
