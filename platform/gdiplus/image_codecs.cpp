/*
 * Keeps a fixed table of the built-in encoders and answers lookups by class id or MIME type.
 * Callers can list the table with GetImageEncodersSize followed by GetImageEncoders, or go
 * straight from a MIME type to a class id with GetEncoderClsid. When a picture is saved,
 * EncoderKindOf turns that id into the encoder to run.
 */
#include "platform/gdiplus/image_codecs.h"

#include <cstring>
#include <cwchar>

#include "platform/gdiplus/image_codec_table.h"

namespace Gdiplus {

// Ids of our own making; callers only ever look them up by MIME type.
const GUID EncoderQuality = {0x6b1c2a70, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};

namespace {

// The class ids must stay distinct, as EncoderKindOf tells the encoders apart by them alone.
const GUID kBmpClsid = {0x6b1c2a71, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};
const GUID kJpegClsid = {0x6b1c2a72, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};
const GUID kPngClsid = {0x6b1c2a73, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};
const GUID kBmpFormat = {0x6b1c2a81, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};
const GUID kJpegFormat = {0x6b1c2a82, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};
const GUID kPngFormat = {0x6b1c2a83, 0x3d54, 0x4e1b, {0x9a, 0x61, 0x2f, 0x77, 0x0c, 0x41, 0xd8, 0x35}};

constexpr DWORD kEncoderFlags = 0x00010001 | 0x00000004;  // encoder, built in, supports bitmaps

// GetEncoderClsid returns the position in this table, so reordering changes its results. A new row
// also needs a branch in EncoderKindOf, or its id would count as unknown.
const ImageCodecInfo kEncoders[] = {
    {kBmpClsid, kBmpFormat, L"Built-in BMP Codec", nullptr, L"BMP", L"*.BMP;*.DIB;*.RLE", L"image/bmp", kEncoderFlags,
     1, 0, 0, nullptr, nullptr},
    {kJpegClsid, kJpegFormat, L"Built-in JPEG Codec", nullptr, L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg",
     kEncoderFlags, 1, 0, 0, nullptr, nullptr},
    {kPngClsid, kPngFormat, L"Built-in PNG Codec", nullptr, L"PNG", L"*.PNG", L"image/png", kEncoderFlags, 1, 0, 0,
     nullptr, nullptr},
};
constexpr UINT kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

}  // namespace

// Comparing raw bytes works because a GUID's fields fill its 16 bytes without padding.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

EncoderKind EncoderKindOf(const CLSID* clsid) {
    if (clsid == nullptr) return EncoderKind::kNone;
    if (SameGuid(*clsid, kBmpClsid)) return EncoderKind::kBmp;
    if (SameGuid(*clsid, kJpegClsid)) return EncoderKind::kJpeg;
    if (SameGuid(*clsid, kPngClsid)) return EncoderKind::kPng;
    return EncoderKind::kNone;
}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (numEncoders == nullptr || size == nullptr) return InvalidParameter;
    *numEncoders = kEncoderCount;
    *size = kEncoderCount * sizeof(ImageCodecInfo);
    return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    // The count must match exactly, while size may be larger than needed. On failure nothing is
    // written.
    if (encoders == nullptr || numEncoders != kEncoderCount) return InvalidParameter;
    if (size < kEncoderCount * sizeof(ImageCodecInfo)) return InsufficientBuffer;
    for (UINT i = 0; i < kEncoderCount; ++i) encoders[i] = kEncoders[i];
    return Ok;
}

}  // namespace Gdiplus

// The match is case-sensitive, so "image/PNG" finds nothing. "image/jpeg" returns 1 and
// "image/bmp" returns 0, so 0 is a success. On -1 clsid is left as it was.
int GetEncoderClsid(const WCHAR* mimeType, Gdiplus::CLSID* clsid) {
    if (mimeType == nullptr || clsid == nullptr) return -1;
    for (UINT i = 0; i < Gdiplus::kEncoderCount; ++i) {
        if (std::wcscmp(Gdiplus::kEncoders[i].MimeType, mimeType) == 0) {
            *clsid = Gdiplus::kEncoders[i].Clsid;
            return int(i);
        }
    }
    return -1;
}
