#pragma once
// Everything of the GDI+ stand-in.

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/image_codecs.h"
