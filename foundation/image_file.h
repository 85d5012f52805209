#pragma once
// Pictures in memory and on disk for the windows and the drawing document.

#include <cstddef>
#include <string>

#include "platform/gdiplus/image.h"

// A new bitmap decoded from a copy of the bytes, owned by the caller; null when the memory
// stream cannot be made. A picture that does not decode gives a bitmap whose status says so.
Gdiplus::Bitmap* CreateBitmapFromMemory(const void* bytes, std::size_t length);

// Saves with the encoder named by the path's extension ("image/<extension>", ".jpg" and
// ".jpeg" both JPEG) and the quality. False for a null image, a path without an extension, an
// unknown type or a failed write.
bool SaveImageToFile(Gdiplus::Image* image, const std::wstring& path, unsigned long quality);

// The MIME type of the file name's extension, compared without case (jpg/jpeg/jpe and tif/tiff
// alike): false when the name has none or the buffer (length in characters) cannot hold it.
bool GetMimeTypeFromPath(const wchar_t* path, wchar_t* mime_type, std::size_t length);
