#pragma once
// PNG files of cairo image surfaces, written quickly: the rows are compressed in slices on
// several threads (each slice a run of deflate blocks ending on a byte boundary, joined into
// one zlib stream), with a compression that suits drawings (long runs of one colour).
// The pixels a decoder reads back are those cairo's own PNG writer gives: 8-bit RGB for
// opaque images, RGBA with the colour no longer premultiplied for images with transparency.

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

// The PNG of an RGB24 or ARGB32 image surface; empty for other surfaces or on failure.
std::vector<std::uint8_t> odgsEncodePng(cairo_surface_t* surface);
