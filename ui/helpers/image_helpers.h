#pragma once
// Picture helpers over the GDI+ stand-in and the kit's bitmaps: decoding from memory, saving
// with a quality, moving pixels between the two, and cutting a picture to a circle. They keep
// no state and may run on any thread once GDI+ is started.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/image_file.h"
#include "platform/gdiplus/gdiplus.h"

namespace SOUI {
class SBitmap;
}

// Saves with the encoder of the file name's extension and the quality (JPEG); false for a null
// image or path, an extension without an encoder or a failed write.
bool SaveImageToFile(Gdiplus::Image* image, const wchar_t* path, int quality);

// A new bitmap holding a copy of width × height pixels of the format (rows without padding);
// null when the format cannot be taken.
Gdiplus::Bitmap* BitmapFromPixels(const void* pixels, int width, int height, Gdiplus::PixelFormat format);
// A kit bitmap of premultiplied 32-bit pixels (rows without padding).
std::shared_ptr<SOUI::SBitmap> KitBitmapFromPixels(const std::uint32_t* pixels, int width, int height);
std::shared_ptr<SOUI::SBitmap> KitBitmapFromMemory(const void* bytes, std::size_t length);
std::shared_ptr<SOUI::SBitmap> ImageToKitBitmap(Gdiplus::Image* image);
Gdiplus::Bitmap* KitBitmapToImage(const SOUI::SBitmap* bitmap);
// The picture cut to the ellipse of its bounds (transparent outside), then scaled to the size
// (0 or less: the picture's own); null for a null image.
Gdiplus::Bitmap* MakeCircleBitmap(Gdiplus::Image* image, int width, int height);
