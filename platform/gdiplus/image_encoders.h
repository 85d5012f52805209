#pragma once
// Inside the GDI+ stand-in: pixels of an image surface into file bytes, and file bytes back.

#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/image_codec_table.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

// The surface is an ARGB32 or RGB24 image surface. Quality (0..100) counts for JPEG only.
Status EncodeSurface(cairo_surface_t* surface, EncoderKind kind, int quality, std::vector<std::uint8_t>& out);
// Reads the quality parameter; the default when the list has none, InvalidParameter when it is malformed.
Status QualityFrom(const EncoderParameters* params, int& quality);
// A new image surface of decoded bytes (any format gdk-pixbuf reads), or null.
cairo_surface_t* DecodeToSurface(const std::uint8_t* data, std::size_t size, Status& status);

}  // namespace Gdiplus
