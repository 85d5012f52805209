#include "ui/helpers/window_helpers.h"

#include <cmath>

#include "foundation/desktop_utilities.h"
#include "platform/win32/window.h"

int ScaleByPercent(int value, int percent) {
    return static_cast<int>(std::floor(static_cast<float>(value) * static_cast<float>(percent) / 100.0f + 0.5f));
}

int ActivateWindowIfAlive(HWND hwnd) {
    if (IsWindow(hwnd)) ActivateWindow(hwnd, HWND_TOP);
    return 1;
}

bool KeepRectInside(RECT* rect, const RECT* bounds) {
    if (!rect || !bounds) return false;
    const LONG width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width > bounds->right - bounds->left || height > bounds->bottom - bounds->top) return false;
    const LONG left =
        rect->left < bounds->left ? bounds->left : (rect->right > bounds->right ? bounds->right - width : rect->left);
    const LONG top =
        rect->top < bounds->top ? bounds->top : (rect->bottom > bounds->bottom ? bounds->bottom - height : rect->top);
    *rect = RECT{left, top, left + width, top + height};
    return true;
}
