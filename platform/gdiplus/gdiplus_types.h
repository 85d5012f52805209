/*
 * Declares the codes and plain structures that callers exchange with the Gdiplus classes, with the
 * numbering and field order of GDI+, so that code written against it compiles unchanged. Most
 * types only carry data; Color is the exception, packing four channels into one ARGB value and
 * taking them apart again. The pointers in the structures are bare and own nothing.
 */
#pragma once
// Basic types and codes of the GDI+ stand-in.

#include "platform/win32/base_types.h"
#include "platform/win32/kernel_types.h"

namespace Gdiplus {

// Ok is zero, so a status tested as a condition is true on failure.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};
using GpStatus = Status;

using ARGB = DWORD;
using REAL = float;
using CLSID = GUID;

using PixelFormat = INT;
// The second-lowest byte holds the bits per pixel: 0x18 is 24 and 0x20 is 32. PARGB differs from
// ARGB in having its colours already multiplied by alpha.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// The values are single bits meant to be combined: reading and writing together is 1 | 2 = 3,
// which has no name of its own.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// Pixels of a locked bitmap: rows of Stride bytes from Scan0, top down.
struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    // Counted in bytes, not pixels: row y starts y * Stride bytes after Scan0.
    INT Stride = 0;
    // The type is qualified because the member has the same name and hides it inside the
    // structure.
    Gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    UINT_PTR Reserved = 0;
};

enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum SmoothingMode {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

enum InterpolationMode {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

class Color {
public:
    Color() = default;
    explicit Color(ARGB argb) : argb_(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : Color(255, r, g, b) {}
    // Each channel is widened to ARGB before its shift, since 255 << 24 would not fit a signed
    // int. Opaque red, (255, 255, 0, 0), becomes 0xFFFF0000.
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_((ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b)) {}
    BYTE GetA() const { return BYTE(argb_ >> 24); }
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    ARGB GetValue() const { return argb_; }

private:
    // Opaque black, not transparent, when no colour is given.
    ARGB argb_ = 0xFF000000;
};

struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
};

constexpr ULONG EncoderParameterValueTypeLong = 4;

struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};

struct EncoderParameters {
    UINT Count;
    // Declared with one entry, but Count tells how many follow; a list of several needs a larger
    // allocation than sizeof gives.
    EncoderParameter Parameter[1];
};

// JPEG quality 0..100, one value of type long.
extern const GUID EncoderQuality;

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

struct GdiplusStartupInput {
    // GdiplusStartup accepts version 1 only, so the default passes as it is.
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Startup gives a token for the matching shutdown.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
