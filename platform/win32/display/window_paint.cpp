#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win32/display/window_surface.h"
#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"
#include "platform/win32/paint.h"
#include "platform/win32/window.h"
#include "platform/win32/window_store.h"

using namespace velmora::win32::detail;

namespace {

struct WindowDC {
    HWND hwnd = nullptr;
    HWND root = nullptr;
    cairo_t* cr = nullptr;
    RECT area;     // what may be painted, in the top-level window's coordinates
    POINT offset;  // of the client area in the top-level window
};

struct DCTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, WindowDC> open;
    std::uintptr_t next = 0x20000;
};

DCTable& Table() {
    static DCTable& table = *new DCTable;
    return table;
}

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Places a device context over the window's client area as the window stands now, limited to
// `limit` (client coordinates); false for a window that cannot be painted.
bool BindDC(HWND hwnd, const RECT* limit, WindowDC& dc) {
    POINT offset;
    RECT client;
    SIZE root_size;
    std::vector<RECT> children;  // visible child windows, in this window's client coordinates
    {
        std::lock_guard lock(World().mutex);
        Window* window = FindWindowLocked(hwnd);
        Window* root = window ? FindWindowLocked(RootOfLocked(hwnd)) : nullptr;
        if (!window || !root || window->message_only) return false;
        const POINT origin = ClientOriginLocked(*window);
        offset = POINT{origin.x - root->rect.left, origin.y - root->rect.top};
        client = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
        root_size = SIZE{root->rect.right - root->rect.left, root->rect.bottom - root->rect.top};
        dc.root = root->handle;
        for (HWND child : window->children) {
            const Window* c = FindWindowLocked(child);
            if (c && (c->style & WS_VISIBLE)) children.push_back(c->rect);
        }
    }
    const RECT allowed = limit ? Intersect(*limit, client) : client;
    cairo_surface_t* surface = WindowSurface(dc.root, root_size.cx, root_size.cy);
    if (dc.cr) cairo_destroy(dc.cr);
    dc.hwnd = hwnd;
    dc.cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    cairo_translate(dc.cr, offset.x, offset.y);
    const auto addAllowed = [&] {
        cairo_rectangle(dc.cr, allowed.left, allowed.top, std::max<LONG>(0, allowed.right - allowed.left),
                        std::max<LONG>(0, allowed.bottom - allowed.top));
    };
    addAllowed();
    cairo_clip(dc.cr);
    // Children share the top-level window's surface: a parent painting its background must not
    // wipe out what a child window (a hosted drawing view, say) has drawn there.
    cairo_set_fill_rule(dc.cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const RECT& r : children) {
        addAllowed();
        cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(dc.cr);
    }
    cairo_set_fill_rule(dc.cr, CAIRO_FILL_RULE_WINDING);
    dc.offset = offset;
    dc.area =
        RECT{allowed.left + offset.x, allowed.top + offset.y, allowed.right + offset.x, allowed.bottom + offset.y};
    return true;
}

// A device context over the window's client area, limited to `limit` (client coordinates).
HDC OpenDC(HWND hwnd, const RECT* limit) {
    WindowDC dc;
    if (!BindDC(hwnd, limit, dc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.next += 4;
    table.open[table.next] = dc;
    return reinterpret_cast<HDC>(table.next);
}

bool FindDC(HDC handle, WindowDC* dc) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.open.end()) return false;
    *dc = it->second;
    return true;
}

void Present(const WindowDC& dc, const RECT& area) {
    cairo_surface_flush(cairo_get_target(dc.cr));
    if (DisplayLink* display = DisplayOfThisThread(); display && IsWindow(dc.root) && !IsEmptyRect(area)) {
        display->Present(dc.root, area);
    }
}

bool CloseDC(HWND hwnd, HDC handle) {
    WindowDC dc;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.open.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == table.open.end() || it->second.hwnd != hwnd) return false;
        dc = it->second;
        table.open.erase(it);
    }
    Present(dc, dc.area);
    cairo_destroy(dc.cr);
    return true;
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT update;
    if (!GetUpdateRect(hwnd, &update, FALSE)) update = RECT{};
    HDC dc = OpenDC(hwnd, &update);
    if (!dc) return nullptr;
    ValidateRect(hwnd, nullptr);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) { return paint && CloseDC(hwnd, paint->hdc) ? TRUE : FALSE; }

HDC GetDC(HWND hwnd) { return OpenDC(hwnd, nullptr); }

int ReleaseDC(HWND hwnd, HDC dc) { return CloseDC(hwnd, dc) ? 1 : 0; }

namespace velmora::win32 {

cairo_t* CairoOfWindowDC(HDC handle) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.open.end() ? nullptr : it->second.cr;
}

cairo_t* RefreshWindowDC(HDC handle) {
    WindowDC dc, fresh;
    if (!FindDC(handle, &dc) || !BindDC(dc.hwnd, nullptr, fresh)) return nullptr;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.open.end()) {
        cairo_destroy(fresh.cr);
        return nullptr;
    }
    cairo_destroy(it->second.cr);
    it->second = fresh;
    return fresh.cr;
}

BOOL PresentWindowDC(HDC handle, const RECT* area) {
    WindowDC dc;
    if (!FindDC(handle, &dc)) return FALSE;
    RECT shown = dc.area;
    if (area) {
        const LONG dx = dc.offset.x, dy = dc.offset.y;
        shown = Intersect(dc.area, RECT{area->left + dx, area->top + dy, area->right + dx, area->bottom + dy});
    }
    Present(dc, shown);
    return TRUE;
}

}  // namespace velmora::win32
