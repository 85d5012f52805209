#include "ui/helpers/image_helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soui/bitmap.h"
#include "platform/win32/hglobal_stream.h"

bool SaveImageToFile(Gdiplus::Image* image, const wchar_t* path, int quality) {
    return path && SaveImageToFile(image, std::wstring(path), static_cast<unsigned long>(quality));
}

Gdiplus::Bitmap* BitmapFromPixels(const void* pixels, int width, int height, Gdiplus::PixelFormat format) {
    if (!pixels || width <= 0 || height <= 0) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, format);
    Gdiplus::BitmapData data;
    if (bitmap->LockBits(nullptr, Gdiplus::ImageLockModeWrite, format, &data) != Gdiplus::Ok) return nullptr;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::size_t>(y) * data.Stride,
                    static_cast<const std::uint8_t*>(pixels) + y * row, row);
    }
    if (bitmap->UnlockBits(&data) != Gdiplus::Ok) return nullptr;
    return bitmap.release();
}

std::shared_ptr<SOUI::SBitmap> KitBitmapFromPixels(const std::uint32_t* pixels, int width, int height) {
    return SOUI::SBitmap::FromPixels(pixels, width, height);
}

std::shared_ptr<SOUI::SBitmap> KitBitmapFromMemory(const void* bytes, std::size_t length) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap(CreateBitmapFromMemory(bytes, length));
    return bitmap ? ImageToKitBitmap(bitmap.get()) : nullptr;
}

std::shared_ptr<SOUI::SBitmap> ImageToKitBitmap(Gdiplus::Image* image) {
    if (!image) return nullptr;
    auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image);
    Gdiplus::BitmapData data;
    if (!bitmap ||
        bitmap->LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        // No picture: an empty kit bitmap.
        return SOUI::SBitmap::FromPixels(nullptr, 0, 0);
    }
    auto kit = SOUI::SBitmap::FromPixels(static_cast<const std::uint32_t*>(data.Scan0), static_cast<int>(data.Width),
                                         static_cast<int>(data.Height));
    bitmap->UnlockBits(&data);
    return kit;
}

Gdiplus::Bitmap* KitBitmapToImage(const SOUI::SBitmap* bitmap) {
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
    auto image = std::make_unique<Gdiplus::Bitmap>(bitmap->Width(), bitmap->Height(), Gdiplus::PixelFormat32bppARGB);
    Gdiplus::BitmapData data;
    if (image->LockBits(nullptr, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        return nullptr;
    }
    const std::vector<std::uint32_t> pixels = bitmap->Pixels();
    std::memcpy(data.Scan0, pixels.data(), pixels.size() * 4);
    if (image->UnlockBits(&data) != Gdiplus::Ok) return nullptr;
    return image.release();
}

Gdiplus::Bitmap* MakeCircleBitmap(Gdiplus::Image* image, int width, int height) {
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return nullptr;
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    if (width <= 0) width = w;
    if (height <= 0) height = h;
    auto circle = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(circle.get());
        Gdiplus::TextureBrush brush(image, Gdiplus::WrapModeClamp, Gdiplus::Rect{0, 0, w, h});
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.FillEllipse(&brush, 0, 0, w, h);
    }
    if (width == w && height == h) return circle.release();
    auto scaled = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(scaled.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    graphics.DrawImage(circle.get(), 0, 0, width, height);
    return scaled.release();
}
