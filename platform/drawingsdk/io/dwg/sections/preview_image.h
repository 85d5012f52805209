#pragma once
// The drawing's thumbnail: DXF keeps it as a device-independent bitmap in its THUMBNAILIMAGE
// section, DWG in a preview block that lists its images (a header and a bitmap or PNG image).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawingsdk/io/dwg/container/dwg_version.h"

class OdDbDatabase;

namespace dwgio {

// The thumbnail bitmap the database kept from its file, or empty.
std::string ThumbnailBitmap(OdDbDatabase& database);

// A preview block holding the thumbnail after an empty header: the bitmap in the small 8-bit
// form below, or from AC1027 on the PNG image those files carry. Its image addresses are left for the layout writer, which knows
// where the block lands. Empty without a bitmap.
std::vector<std::uint8_t> PreviewBlock(const std::string& bitmap, DwgVersion version);

// A PNG preview as a bitmap (information header and 24-bit rows, bottom up), or empty when the
// data is not a PNG image that can be decoded.
std::string BitmapFromPng(const std::uint8_t* data, std::size_t size);

// The bitmap as files before AC1027 carry it: one of at most 256 x 192 pixels and 8 bits a pixel
// is kept as it is; a larger or deeper one is scaled down to fit and drawn in a palette of 256
// colours. Empty when it cannot be decoded.
std::string SmallPreviewBitmap(const std::string& bitmap);

// The bitmap as a PNG image, or empty when it cannot be decoded.
std::string PngFromBitmap(const std::string& bitmap);

}  // namespace dwgio
