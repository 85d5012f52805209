/*
 * Keeps a window's input-method forms in the window's own record and passes the wanted position on
 * to the desktop. A context is the window handle itself under another type, so nothing is
 * allocated or freed, and each read or change looks the window up again and fails once it is gone.
 * The setters store the form under the world lock first, then place the input method with that
 * lock released.
 */
#include "platform/win32/input_method.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win32/display_link.h"
#include "platform/win32/window.h"
#include "platform/win32/window_store.h"

namespace {

using velmora::win32::detail::FindWindowLocked;
using velmora::win32::detail::Window;
using velmora::win32::detail::World;

HWND WindowOf(HIMC context) { return reinterpret_cast<HWND>(context); }

// Runs `use` on the context's window under the lock; false when the window is gone.
template <typename Use>
bool WithWindow(HIMC context, Use use) {
    std::lock_guard lock(World().mutex);
    Window* window = FindWindowLocked(WindowOf(context));
    if (!window) return false;
    use(*window);
    return true;
}

// Tells the desktop where the input method's windows go, unless the form leaves that to it.
void Place(HWND hwnd, DWORD style, POINT at, RECT area) {
    // CFS_DEFAULT is zero, so this has to be an equality test, not a bit test.
    if (style == CFS_DEFAULT) return;
    // Without an area to keep clear, the place shrinks to the point: (15, 46) gives the empty
    // rectangle {15, 46, 15, 46}.
    if (!(style & CFS_EXCLUDE)) area = RECT{at.x, at.y, at.x, at.y};
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root) return;
    // The rectangle is mapped as its two corner points. For a child at (20, 30) in its root, (15,
    // 46) becomes (35, 76).
    MapWindowPoints(hwnd, root, reinterpret_cast<POINT*>(&area), 2);
    if (auto* display = velmora::win32::detail::DisplayOfThisThread()) display->PlaceInputMethod(root, area);
}

}  // namespace

HIMC ImmGetContext(HWND hwnd) { return IsWindow(hwnd) ? reinterpret_cast<HIMC>(hwnd) : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC context) { return context != nullptr; }

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form) {
    if (!form || !WithWindow(context, [form](Window& window) { window.composition = *form; })) return FALSE;
    // With CFS_EXCLUDE masked out, a composition form is placed by its point alone; its rectangle
    // is only stored for reading back.
    Place(WindowOf(context), form->dwStyle & ~CFS_EXCLUDE, form->ptCurrentPos, form->rcArea);
    return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
    return form && WithWindow(context, [form](Window& window) { *form = window.composition; });
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
    if (!form || form->dwIndex != 0 || !WithWindow(context, [form](Window& window) { window.candidate = *form; }))
        return FALSE;
    Place(WindowOf(context), form->dwStyle, form->ptCurrentPos, form->rcArea);
    return TRUE;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
    return form && index == 0 && WithWindow(context, [form](Window& window) { *form = window.candidate; });
}

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD size) {
    // Stays the answer for an index not handled below, GCS_RESULTSTR included.
    LONG result = IMM_ERROR_GENERAL;
    const bool found = WithWindow(context, [&](Window& window) {
        if (index == GCS_CURSORPOS) {
            result = window.composing_caret;
        } else if (index == GCS_COMPSTR) {
            const std::size_t bytes = window.composing.size() * sizeof(wchar_t);
            if (size == 0 || !buffer) {
                result = static_cast<LONG>(bytes);
            } else {
                // Rounds down to whole characters: with a 4-byte wchar_t, a 10-byte buffer gets 8
                // bytes. No terminator is written, so the caller must go by the returned size.
                const std::size_t copied = std::min<std::size_t>(bytes, size / sizeof(wchar_t) * sizeof(wchar_t));
                std::memcpy(buffer, window.composing.data(), copied);
                result = static_cast<LONG>(copied);
            }
        }
    });
    return found ? result : IMM_ERROR_GENERAL;
}
