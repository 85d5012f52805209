/*
 * Answers which monitor a point, rectangle or window belongs to, and what that monitor's bounds
 * and DPI are. SetMonitors replaces the shared layout, and the queries copy it under one mutex and
 * search the copy. Handles are not pointers but a layout generation packed with an index, which
 * GetMonitorInfoW unpacks and checks. Queries that need the layout join the display first and lock
 * afterwards.
 */
#include "platform/win32/monitor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/win32/display_link.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window.h"

namespace {

struct Monitors {
    std::mutex mutex;
    std::vector<velmora::win32::MonitorLayout> layout;
    std::uintptr_t generation = 1;  // handles carry it, so a changed layout never reuses one
};

Monitors& State() {
    // Allocated once and never deleted, so it stays usable by code that runs during static
    // destruction at exit.
    static Monitors& state = *new Monitors;
    return state;
}

// The layout in force: the one set, or one monitor the size of the screen; mutex held.
std::vector<velmora::win32::MonitorLayout> CurrentLocked() {
    auto& state = State();
    if (!state.layout.empty()) return state.layout;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return {velmora::win32::MonitorLayout{screen, screen, USER_DEFAULT_SCREEN_DPI, true}};
}

// The monitor marked primary, or the first when none is.
std::size_t PrimaryIndex(const std::vector<velmora::win32::MonitorLayout>& monitors) {
    auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
    return primary == monitors.end() ? 0 : static_cast<std::size_t>(primary - monitors.begin());
}

// The low byte is index + 1 and the rest is the generation: the first monitor of generation 1 is
// 0x101. That leaves room for 255 monitors. The mutex must be held, since the generation is read
// here.
HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>((State().generation << 8) | (index + 1)); }

long long Overlap(const RECT& a, const RECT& b) {
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Rectangles that only share an edge have width or height 0 and do not overlap. The test on
    // both signs also stops two negative extents from multiplying into a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

// Measures the gap on each axis, 0 where the extents overlap. A gap of 30 across and 40 down gives
// 900 + 1600 = 2500; the root is not needed for comparing.
long long DistanceSquared(const RECT& from, const RECT& to) {
    const long long dx = std::max<long long>({0, to.left - from.right, from.left - to.right});
    const long long dy = std::max<long long>({0, to.top - from.bottom, from.top - to.bottom});
    return dx * dx + dy * dy;
}

HMONITOR Choose(const RECT& rect, DWORD flags) {
    // Comes before the lock because the mutex is not recursive: a display back end that called
    // SetMonitors while joining would otherwise block on it.
    velmora::win32::detail::JoinDisplayToMeasure();
    std::lock_guard lock(State().mutex);
    const auto monitors = CurrentLocked();
    std::size_t best = 0;
    long long best_overlap = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long overlap = Overlap(rect, monitors[i].monitor);
        // Strictly greater, so of two monitors covered equally the earlier one wins.
        if (overlap > best_overlap) best = i, best_overlap = overlap;
    }
    if (best_overlap > 0) return HandleOf(best);
    if (flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryIndex(monitors));
    // Reached with any flag other than the two above, so nearest is also the fallback for unknown
    // values.
    long long nearest = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long distance = DistanceSquared(rect, monitors[i].monitor);
        if (distance < nearest) best = i, nearest = distance;
    }
    return HandleOf(best);
}

}  // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // One pixel in size, because an empty rectangle would overlap no monitor.
    const RECT rect{point.x, point.y, point.x + 1, point.y + 1};
    return Choose(rect, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty rectangle still names the monitor its corner is on.
    RECT area = *rect;
    // Widens empty and inverted rectangles alike: {5, 5, 5, 5} becomes {5, 5, 6, 6}.
    area.right = std::max(area.right, area.left + 1);
    area.bottom = std::max(area.bottom, area.top + 1);
    return Choose(area, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT rect;
    // Without a window rectangle, the empty one at the origin overlaps nothing, so the flags alone
    // choose between the primary monitor and the one nearest the origin.
    if (!GetWindowRect(hwnd, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : Choose(RECT{}, flags);
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    velmora::win32::detail::JoinDisplayToMeasure();
    std::lock_guard lock(State().mutex);
    const auto handle = reinterpret_cast<std::uintptr_t>(monitor);
    const auto monitors = CurrentLocked();
    // A low byte of 0 wraps round to the largest index, which the range check below rejects.
    const std::size_t index = (handle & 0xFF) - 1;
    if ((handle >> 8) != State().generation || index >= monitors.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->rcMonitor = monitors[index].monitor;
    info->rcWork = monitors[index].work;
    info->dwFlags = monitors[index].primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

UINT GetDpiForWindow(HWND hwnd) {
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL);
    // A live window lying off every monitor gets the default of 96; 0 is kept for handles that are
    // not windows.
    if (!monitor) return IsWindow(hwnd) ? USER_DEFAULT_SCREEN_DPI : 0;
    std::lock_guard lock(State().mutex);
    const auto monitors = CurrentLocked();
    const std::size_t index = (reinterpret_cast<std::uintptr_t>(monitor) & 0xFF) - 1;
    // The mutex was free between choosing the monitor and this lock, so a shorter layout may have
    // been set meanwhile; the index is checked again before use.
    return index < monitors.size() ? monitors[index].dpi : USER_DEFAULT_SCREEN_DPI;
}

UINT GetDpiForSystem() {
    velmora::win32::detail::JoinDisplayToMeasure();
    std::lock_guard lock(State().mutex);
    const auto monitors = CurrentLocked();
    // CurrentLocked returns at least one monitor, so the index from PrimaryIndex is valid here.
    return monitors[PrimaryIndex(monitors)].dpi;
}

namespace velmora::win32 {

void SetMonitors(std::vector<MonitorLayout> monitors) {
    std::lock_guard lock(State().mutex);
    State().layout = std::move(monitors);
    // Raised under the same lock as the swap, so no query sees the new layout with the old
    // generation. A handle 0x101 stops matching once the generation is 2.
    ++State().generation;
}

}  // namespace velmora::win32
