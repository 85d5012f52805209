#pragma once
// Monitors: where each screen is, the part of it windows should use (without panels), and its
// DPI. Windows without a desktop see one monitor the size of the virtual screen. Asked on the
// process's main thread before any window, they join the desktop first (see JoinDisplayToMeasure).

#include <vector>

#include "platform/win32/window_types.h"

VELMORA_DECLARE_HANDLE(HMONITOR);

constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// The DPI of the monitor the window is mostly on.
UINT GetDpiForWindow(HWND hwnd);
// The desktop's own DPI: the primary monitor's.
UINT GetDpiForSystem();

namespace velmora::win32 {

struct MonitorLayout {
    RECT monitor;
    RECT work;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    bool primary = false;
};

// Replaces the monitors (the display back end does, and tests); an empty list goes back to one
// monitor the size of the screen. Handles of earlier layouts stop naming a monitor.
void SetMonitors(std::vector<MonitorLayout> monitors);

}  // namespace velmora::win32
