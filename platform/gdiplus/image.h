#pragma once
// GDI+ images and bitmaps over cairo image surfaces.

#include <cstdint>
#include <vector>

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

    // A new bitmap of the picture scaled to the size; null when there is no picture.
    Image* GetThumbnailImage(UINT thumbWidth, UINT thumbHeight);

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

    // The pixels of the rectangle (null: all of them) as 32-bit ARGB, straight or premultiplied,
    // in a buffer of the bitmap's until UnlockBits, which writes them back when locked for writing.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

private:
    std::vector<std::uint32_t> locked_;
    Rect locked_rect_;
    UINT locked_flags_ = 0;
};

}  // namespace Gdiplus
