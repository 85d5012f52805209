#pragma once
// Mouse cursors: the system's shapes by their IDC_* numbers. One cursor is shown for the
// program's windows, set by WM_SETCURSOR handlers as the pointer moves.

#include <cstdint>
#include <vector>

#include "platform/win32/window_types.h"

inline LPCWSTR MakeCursorName(std::uintptr_t id) { return reinterpret_cast<LPCWSTR>(id); }

inline const LPCWSTR IDC_ARROW = MakeCursorName(32512);
inline const LPCWSTR IDC_IBEAM = MakeCursorName(32513);
inline const LPCWSTR IDC_WAIT = MakeCursorName(32514);
inline const LPCWSTR IDC_CROSS = MakeCursorName(32515);
inline const LPCWSTR IDC_UPARROW = MakeCursorName(32516);
inline const LPCWSTR IDC_SIZENWSE = MakeCursorName(32642);
inline const LPCWSTR IDC_SIZENESW = MakeCursorName(32643);
inline const LPCWSTR IDC_SIZEWE = MakeCursorName(32644);
inline const LPCWSTR IDC_SIZENS = MakeCursorName(32645);
inline const LPCWSTR IDC_SIZEALL = MakeCursorName(32646);
inline const LPCWSTR IDC_NO = MakeCursorName(32648);
inline const LPCWSTR IDC_HAND = MakeCursorName(32649);
inline const LPCWSTR IDC_APPSTARTING = MakeCursorName(32650);
inline const LPCWSTR IDC_HELP = MakeCursorName(32651);

// Only the system's cursors (instance null, an IDC_* name); null otherwise.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace velmora::win32 {

// A cursor made from a picture (premultiplied ARGB, rows top down) with its hot spot, as a
// program's cursor resources give; it lives as long as the process. Null for an empty picture.
HCURSOR CreateImageCursor(int width, int height, POINT hot_spot, const std::vector<std::uint32_t>& argb);

namespace detail {
struct CursorImage {
    int width = 0;
    int height = 0;
    POINT hot_spot{0, 0};
    std::vector<std::uint32_t> argb;
};
// The picture of a cursor made by CreateImageCursor; false for any other cursor.
bool FindCursorImage(HCURSOR cursor, CursorImage* image);
}  // namespace detail

}  // namespace velmora::win32
