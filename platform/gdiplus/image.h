#pragma once
// GDI+ images and bitmaps over cairo image surfaces.

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/win32/hglobal_stream.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decoded from a file or a stream (BMP, PNG, JPEG, GIF and whatever else gdk-pixbuf reads).
    // The object always exists; a failed decoding shows in GetLastStatus.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    // The status of the last operation; reading it clears it, as on the platform.
    Status GetLastStatus() const;

    // Encodes with the encoder the class id names. Writing a file goes through a temporary file
    // in the same folder, so a failed save leaves an existing file as it was.
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);
    Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams = nullptr);

    // The pixels (ARGB32 or RGB24 image surface), null when decoding failed.
    cairo_surface_t* surface() const { return surface_; }

protected:
    Image() = default;
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);
    void LoadFromFile(const WCHAR* filename);
    void LoadFromStream(IStream* stream);
    Status SetStatus(Status status) const { return lastStatus_ = status; }

    cairo_surface_t* surface_ = nullptr;
    mutable Status lastStatus_ = Ok;
};

class Bitmap : public Image {
public:
    Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // Cleared to transparent black (opaque black for formats without alpha).
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};

}  // namespace Gdiplus
