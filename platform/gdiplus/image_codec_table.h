#pragma once
// Inside the GDI+ stand-in: which built-in encoder a class id names.

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

enum class EncoderKind { kNone, kBmp, kJpeg, kPng };
EncoderKind EncoderKindOf(const CLSID* clsid);
bool SameGuid(const GUID& a, const GUID& b);

}  // namespace Gdiplus
