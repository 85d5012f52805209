#pragma once
// Image surfaces for whole pictures.

#include <cairo.h>

// A zero-filled image surface whose pages are all present from the start, in large pages where
// the system offers them: painting a fresh picture of a few megabytes would otherwise take a
// page fault for every 4 KB it touches first, which on some machines costs more than the
// painting. Falls back to cairo's own surface; check the result's status as for that one.
cairo_surface_t* odgsCreatePictureSurface(cairo_format_t format, int width, int height);
