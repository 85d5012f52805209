#pragma once
// The encoders of the GDI+ stand-in (BMP, JPEG, PNG), found by MIME type.

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// Fills numEncoders entries; size must be at least what GetImageEncodersSize gave.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

}  // namespace Gdiplus

// The class id of the encoder with the MIME type ("image/png"); its index, or -1 when there is none.
int GetEncoderClsid(const WCHAR* mimeType, Gdiplus::CLSID* clsid);
