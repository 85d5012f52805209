#pragma once
// Internal: the pixels of top-level windows, painted through device contexts and copied to the
// screen by the display back end.

#include <cairo.h>

#include "platform/win32/window_types.h"

namespace velmora::win32::detail {

// The surface of a top-level window at the given size (what was painted is kept where it still
// fits). The caller owns the returned reference.
cairo_surface_t* WindowSurface(HWND top_level, int width, int height);
// The surface as it is (a new reference), or null when nothing was painted yet.
cairo_surface_t* ExistingWindowSurface(HWND top_level);

}  // namespace velmora::win32::detail
