#pragma once
// Device contexts of windows. Each top-level window keeps its pixels in one surface that its
// child windows paint regions of; what is painted reaches the screen when the painting ends,
// so nothing is shown half drawn.

#include "platform/win32/window_types.h"

VELMORA_DECLARE_HANDLE(HDC);
typedef struct _cairo cairo_t;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;  // client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32]{};
};

// Takes the update region (the window is valid afterwards) and gives a device context clipped
// to it; EndPaint shows what was painted.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context over the whole client area; ReleaseDC shows what was painted.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

namespace velmora::win32 {

// The cairo context of a window's device context, in client coordinates and clipped, or null
// for anything else.
cairo_t* CairoOfWindowDC(HDC dc);
// For a device context kept over time (from GetDC): places it over the window's client area as
// the window stands now (after moves and resizes) and gives its new cairo context, or null.
cairo_t* RefreshWindowDC(HDC dc);
// Shows what was painted so far through a kept device context, within `area` (client
// coordinates; null for all of it).
BOOL PresentWindowDC(HDC dc, const RECT* area);

}  // namespace velmora::win32
