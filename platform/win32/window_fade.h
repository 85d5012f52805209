#pragma once
// Fading a top-level window in. Unlike the desktop call of the same name, AnimateWindow returns
// at once: the window shows transparent and becomes opaque step by step on a timer of its own
// thread (driven by the message clock), so its loop keeps running while it fades.

#include "platform/win32/window_types.h"

constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_BLEND = 0x00080000;

// Only AW_BLEND (with AW_ACTIVATE or not) is supported: the window is shown and fades in over
// `time_ms`. Other effects fail with ERROR_INVALID_PARAMETER; a window of another thread fails
// with ERROR_ACCESS_DENIED.
BOOL AnimateWindow(HWND hwnd, DWORD time_ms, DWORD flags);

namespace velmora::win32 {
// How far the window has faded in: 0 transparent … 255 opaque (255 for a window never faded).
BYTE WindowFadeAlpha(HWND hwnd);
}  // namespace velmora::win32
