/*
 * Greys a bitmap in place through its locked 32-bit pixels, which UnlockBits writes back.
 */
#include "convert/grey_image.h"

#include <cstdint>

#include "platform/gdiplus/image.h"

bool MakeBitmapGrey(Gdiplus::Bitmap& bitmap) {
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB,
                        &data) != Gdiplus::Ok)
        return false;
    for (UINT y = 0; y < data.Height; ++y) {
        // The offset is computed signed because Stride is negative in a bottom-up bitmap.
        auto* row = static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        for (UINT x = 0; x < data.Width; ++x) {
            std::uint8_t* pixel = row + x * 4;  // blue, green, red, alpha
            // Pure red, 255, gives 76.245 and is stored as 76.
            const auto grey = static_cast<std::uint8_t>(0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0]);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return bitmap.UnlockBits(&data) == Gdiplus::Ok;
}
