#pragma once
// A decoded picture: premultiplied 32-bit pixels in a cairo image surface. Decoding may run
// on any thread; a bitmap is read-only once made, so threads may share it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soui/soui_types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkPixbuf GdkPixbuf;

namespace SOUI {

class SBitmap {
public:
    ~SBitmap();
    SBitmap(const SBitmap&) = delete;
    SBitmap& operator=(const SBitmap&) = delete;

    // PNG, JPEG, BMP, ICO and the other formats gdk-pixbuf reads; null with a message otherwise.
    static std::shared_ptr<SBitmap> Decode(const std::string& bytes, std::wstring& error);
    // A copy of premultiplied ARGB pixels, rows top down.
    static std::shared_ptr<SBitmap> FromPixels(const std::uint32_t* argb, int width, int height);
    // A copy of a decoded picture's pixels.
    static std::shared_ptr<SBitmap> FromPixbuf(GdkPixbuf* pixbuf);

    int Width() const { return width_; }
    int Height() const { return height_; }
    CSize Size() const { return CSize(width_, height_); }
    cairo_surface_t* surface() const { return surface_; }
    // A copy of the pixels as FromPixels takes them.
    std::vector<std::uint32_t> Pixels() const;

private:
    SBitmap(cairo_surface_t* surface, int width, int height) : surface_(surface), width_(width), height_(height) {}
    cairo_surface_t* surface_;
    int width_;
    int height_;
};

}  // namespace SOUI
