/*
 * Loads, edits, scales and saves pictures held in one cairo image surface per object. Bytes from a
 * file or stream are gathered whole and decoded in LoadFromBytes; saving runs the other way,
 * encoding to memory before the target is written. A null surface_ marks an object without a
 * picture, which the methods test before touching pixels. Cairo keeps colours premultiplied by
 * alpha, so the pixel methods convert to and from straight values. LockBits hands out a copy in
 * locked_, and UnlockBits must follow before the next lock.
 */
#include "platform/gdiplus/image.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdiplus/image_encoders.h"
#include "platform/win32/file_replace.h"
#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace Gdiplus {
namespace {

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENOSPC: return ERROR_DISK_FULL;
        default: return ERROR_CANTWRITE;
    }
}

Status WriteReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (velmora::win32::ReplaceFileContents(path, bytes.data(), bytes.size())) return Ok;
    // errno is copied first because the calls that follow may change it. A full disk gives the
    // status Win32Error with ERROR_DISK_FULL as last error; a read-only file system gives
    // AccessDenied with ERROR_ACCESS_DENIED.
    const int error = errno;
    SetLastError(ErrorFromErrno(error));
    return error == EACCES || error == EPERM || error == EROFS ? AccessDenied : Win32Error;
}

}  // namespace

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

// Stores the decoder's result without releasing an earlier surface, so it belongs to construction,
// when surface_ is still null. On failure surface_ stays null and the status tells why.
void Image::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
    Status status = Ok;
    surface_ = DecodeToSurface(data, size, status);
    lastStatus_ = status;
}

void Image::LoadFromFile(const WCHAR* filename) {
    if (filename == nullptr) {
        lastStatus_ = InvalidParameter;
        return;
    }
    std::ifstream in(velmora::win32::WideToUtf8(filename), std::ios::binary);
    if (!in) {
        lastStatus_ = FileNotFound;
        return;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // yields no bytes, which the decoder rejects as UnknownImageFormat.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromBytes(bytes.data(), bytes.size());
}

void Image::LoadFromStream(IStream* stream) {
    if (stream == nullptr) {
        lastStatus_ = InvalidParameter;
        return;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        ULONG done = 0;
        HRESULT hr = stream->Read(chunk, sizeof(chunk), &done);
        bytes.insert(bytes.end(), chunk, chunk + done);
        if (FAILED(hr)) {
            lastStatus_ = Win32Error;
            return;
        }
        // A short read counts as the end. A stream of exactly 65536 bytes takes a second read,
        // whose 0 bytes end the loop.
        if (done < sizeof(chunk)) break;
    }
    LoadFromBytes(bytes.data(), bytes.size());
}

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return Bitmap::FromStream(stream, useEmbeddedColorManagement);
}

UINT Image::GetWidth() const { return surface_ ? UINT(cairo_image_surface_get_width(surface_)) : 0; }
UINT Image::GetHeight() const { return surface_ ? UINT(cairo_image_surface_get_height(surface_)) : 0; }

PixelFormat Image::GetPixelFormat() const {
    if (surface_ == nullptr) return 0;
    // A bitmap made as PixelFormat32bppRGB reports PixelFormat24bppRGB, as both share the RGB24
    // surface format.
    return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32 ? PixelFormat32bppARGB : PixelFormat24bppRGB;
}

Status Image::GetLastStatus() const {
    Status status = lastStatus_;
    lastStatus_ = Ok;
    return status;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
    if (filename == nullptr || surface_ == nullptr) return SetStatus(InvalidParameter);
    EncoderKind kind = EncoderKindOf(clsidEncoder);
    if (kind == EncoderKind::kNone) return SetStatus(FileNotFound);  // what the platform gives for an unknown encoder
    int quality = 0;
    // Checked for BMP and PNG too, although only JPEG uses the number: a quality of 101 fails the
    // save with each encoder.
    if (Status status = QualityFrom(encoderParams, quality); status != Ok) return SetStatus(status);
    std::vector<std::uint8_t> bytes;
    if (Status status = EncodeSurface(surface_, kind, quality, bytes); status != Ok) return SetStatus(status);
    return SetStatus(WriteReplacing(velmora::win32::WideToUtf8(filename), bytes));
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
    if (stream == nullptr || surface_ == nullptr) return SetStatus(InvalidParameter);
    EncoderKind kind = EncoderKindOf(clsidEncoder);
    if (kind == EncoderKind::kNone) return SetStatus(FileNotFound);
    int quality = 0;
    if (Status status = QualityFrom(encoderParams, quality); status != Ok) return SetStatus(status);
    std::vector<std::uint8_t> bytes;
    if (Status status = EncodeSurface(surface_, kind, quality, bytes); status != Ok) return SetStatus(status);
    ULONG done = 0;
    if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), &done)) || done != bytes.size())
        return SetStatus(Win32Error);
    return SetStatus(Ok);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) { LoadFromFile(filename); }
Bitmap::Bitmap(IStream* stream, BOOL) { LoadFromStream(stream); }

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    if (width <= 0 || height <= 0 ||
        (format != PixelFormat32bppARGB && format != PixelFormat24bppRGB && format != PixelFormat32bppRGB)) {
        lastStatus_ = InvalidParameter;
        return;
    }
    surface_ = cairo_image_surface_create(format == PixelFormat32bppARGB ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                          width, height);
    // Cairo reports failure through an error surface rather than null, so that surface is
    // destroyed and replaced by null, which the checks elsewhere look for.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        lastStatus_ = OutOfMemory;
    }
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Bitmap(stream, useEmbeddedColorManagement);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (surface_ == nullptr || color == nullptr || x < 0 || y < 0 || UINT(x) >= GetWidth() || UINT(y) >= GetHeight())
        return SetStatus(InvalidParameter);
    // Flushing completes pending drawing before the memory is read directly.
    cairo_surface_flush(surface_);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface_) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_));
    std::uint32_t p = row[x];
    // The top byte of an RGB24 pixel is unused in cairo, so full opacity is assumed instead of
    // read.
    std::uint32_t a = GetPixelFormat() == PixelFormat32bppARGB ? p >> 24 : 255;
    // Undoes the premultiplication, with a / 2 added to round to nearest: a stored 64 at alpha 128
    // gives (64 * 255 + 64) / 128 = 128. Alpha 0 has no colour left to recover and gives 0.
    auto straight = [a](std::uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
    *color =
        Color(BYTE(a), BYTE(straight((p >> 16) & 0xFF)), BYTE(straight((p >> 8) & 0xFF)), BYTE(straight(p & 0xFF)));
    return SetStatus(Ok);
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (surface_ == nullptr || x < 0 || y < 0 || UINT(x) >= GetWidth() || UINT(y) >= GetHeight())
        return SetStatus(InvalidParameter);
    cairo_surface_flush(surface_);
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                 std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface_));
    std::uint32_t a = GetPixelFormat() == PixelFormat32bppARGB ? color.GetA() : 255;
    // Adding 127 rounds to nearest: 128 at alpha 128 becomes (128 * 128 + 127) / 255 = 64, which
    // GetPixel turns back into 128. At alpha 255 the value is unchanged.
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    row[x] = (a << 24) | (pre(color.GetR()) << 16) | (pre(color.GetG()) << 8) | pre(color.GetB());
    // Tells cairo that its pixels were changed directly, so that it does not reuse cached copies.
    cairo_surface_mark_dirty(surface_);
    return SetStatus(Ok);
}

Image* Image::GetThumbnailImage(UINT thumbWidth, UINT thumbHeight) {
    if (surface_ == nullptr || thumbWidth == 0 || thumbHeight == 0) {
        SetStatus(InvalidParameter);
        return nullptr;
    }
    auto* thumbnail = new Bitmap(INT(thumbWidth), INT(thumbHeight), PixelFormat32bppARGB);
    cairo_t* cr = cairo_create(thumbnail->surface());
    // Each axis has its own factor, so proportions are not kept: a 200 by 100 picture at 50 by 50
    // uses 0.25 and 0.5.
    cairo_scale(cr, double(thumbWidth) / GetWidth(), double(thumbHeight) / GetHeight());
    cairo_set_source_surface(cr, surface_, 0, 0);
    // Without padding, smoothing at the border would mix in transparent pixels from outside the
    // picture.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(thumbnail->surface());
    SetStatus(Ok);
    return thumbnail;
}

// Copies the area into locked_ as tightly packed 32-bit rows, so the returned stride is the area's
// width times 4, not cairo's stride. A non-empty locked_ doubles as the locked mark: the size
// checks rule out an empty area, and a second lock fails until UnlockBits clears it.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData) {
    const Rect whole{0, 0, INT(GetWidth()), INT(GetHeight())};
    const Rect area = rect ? *rect : whole;
    if (surface_ == nullptr || lockedBitmapData == nullptr || !locked_.empty() ||
        (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) || area.X < 0 || area.Y < 0 ||
        area.Width <= 0 || area.Height <= 0 || area.X + area.Width > whole.Width ||
        area.Y + area.Height > whole.Height) {
        return SetStatus(InvalidParameter);
    }
    cairo_surface_flush(surface_);
    const bool opaque = GetPixelFormat() != PixelFormat32bppARGB;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    locked_.resize(std::size_t(area.Width) * area.Height);
    for (INT y = 0; y < area.Height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(area.Y + y) * stride) + area.X;
        for (INT x = 0; x < area.Width; ++x) {
            // RGB24 leaves the top byte undefined. Setting it to 255 shows callers an opaque pixel
            // and makes the straight conversion below skip it.
            std::uint32_t p = opaque ? (row[x] | 0xFF000000u) : row[x];
            const std::uint32_t a = p >> 24;
            if (format == PixelFormat32bppARGB && a != 255) {
                auto straight = [a](std::uint32_t c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
                p = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                    straight(p & 0xFF);
            }
            locked_[std::size_t(y) * area.Width + x] = p;
        }
    }
    locked_rect_ = area;
    locked_flags_ = flags;
    *lockedBitmapData = BitmapData{UINT(area.Width), UINT(area.Height), area.Width * 4, format, locked_.data(), 0};
    return SetStatus(Ok);
}

Status Bitmap::UnlockBits(BitmapData* lockedBitmapData) {
    if (lockedBitmapData == nullptr || locked_.empty() || lockedBitmapData->Scan0 != locked_.data()) {
        return SetStatus(WrongState);
    }
    if (locked_flags_ & ImageLockModeWrite) {
        // The format is read back from the caller's structure, so it must still be the one
        // LockBits put there.
        const bool straight = lockedBitmapData->PixelFormat == PixelFormat32bppARGB;
        const bool opaque = GetPixelFormat() != PixelFormat32bppARGB;
        unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (INT y = 0; y < locked_rect_.Height; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(locked_rect_.Y + y) * stride) + locked_rect_.X;
            for (INT x = 0; x < locked_rect_.Width; ++x) {
                std::uint32_t p = locked_[std::size_t(y) * locked_rect_.Width + x];
                const std::uint32_t a = opaque ? 255 : p >> 24;
                // For an opaque surface a is 255, pre changes nothing, and this only forces the
                // top byte to 255. Premultiplied data for an ARGB surface is stored as it is.
                if (straight || opaque) {
                    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                    p = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
                }
                row[x] = p;
            }
        }
        cairo_surface_mark_dirty(surface_);
    }
    // Emptying locked_ ends the lock and lets LockBits succeed again. Pointers into the buffer are
    // invalid from here on.
    locked_.clear();
    locked_.shrink_to_fit();
    lockedBitmapData->Scan0 = nullptr;
    return SetStatus(Ok);
}

}  // namespace Gdiplus
