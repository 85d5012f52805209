/*
 * Draws pictures in memory, saves them with an encoder found by MIME type, reads them back from a
 * file or stream, and compares colours or bytes at chosen places. Quadrants supplies a picture
 * whose four areas tell mirrored, swapped or premultiplied output apart, and Distance measures how
 * far a decoded colour strayed. Further tests cover refused saves, scaling, locked pixels and
 * textured fills. The tests share these helpers but no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "testing/temp_environment.h"

using namespace Gdiplus;
namespace fs = std::filesystem;

namespace {

CLSID EncoderOf(const wchar_t* mime) {
    CLSID clsid{};
    EXPECT_GE(GetEncoderClsid(mime, &clsid), 0) << "no encoder";
    return clsid;
}

// The result keeps the address of value, not a copy, so the caller's variable has to outlive the
// Save that reads it. The non-const reference also keeps a temporary such as Quality(95) from
// compiling.
EncoderParameters Quality(ULONG& value) {
    EncoderParameters params{};
    params.Count = 1;
    params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &value};
    return params;
}

// Four quadrants of distinct colours, one of them half transparent.
std::unique_ptr<Bitmap> Quadrants(int w, int h, PixelFormat format) {
    auto bitmap = std::make_unique<Bitmap>(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer halves give the odd column or row to the right or bottom: at 3×2 the left
            // part is x = 0 and the right part is x = 1 and 2.
            bool right = x >= w / 2, bottom = y >= h / 2;
            Color c = !right && !bottom  ? Color(255, 200, 30, 30)
                      : right && !bottom ? Color(255, 20, 180, 40)
                      : !right           ? Color(255, 30, 40, 210)
                                         : Color(128, 250, 250, 0);
            bitmap->SetPixel(x, y, c);
        }
    return bitmap;
}

int Distance(const Color& a, const Color& b) {
    return std::abs(a.GetR() - b.GetR()) + std::abs(a.GetG() - b.GetG()) + std::abs(a.GetB() - b.GetB()) +
           std::abs(a.GetA() - b.GetA());
}

}  // namespace

TEST(ImageCodecs, EncodersAreFoundByMimeTypeOnly) {
    UINT count = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&count, &size), Ok);
    std::vector<ImageCodecInfo> encoders(count);
    ASSERT_EQ(GetImageEncoders(count, size, encoders.data()), Ok);
    EXPECT_EQ(GetImageEncoders(count, size - 1, encoders.data()), InsufficientBuffer);
    for (const wchar_t* mime : {L"image/png", L"image/jpeg", L"image/bmp"}) {
        CLSID clsid{};
        int index = GetEncoderClsid(mime, &clsid);
        ASSERT_GE(index, 0) << mime;
        EXPECT_STREQ(encoders[index].MimeType, mime);
    }
    CLSID unused{};
    EXPECT_EQ(GetEncoderClsid(L"image/jpg", &unused), -1);
    EXPECT_EQ(GetEncoderClsid(L"image/gif", &unused), -1);
}

TEST(ImageCodecs, RoundTripsThroughFilesKeepPixels) {
    velmora::testing::TempEnvironment env;
    // JPEG is lossy and gets a wide tolerance, 24-bit BMP has to come back exactly, and PNG with
    // alpha may lose a step to premultiplied rounding in two channels.
    struct Case {
        const wchar_t* mime;
        const char* name;
        PixelFormat format;
        int tolerance;  // summed over the four channels
    } cases[] = {
        {L"image/png", "a.png", PixelFormat32bppARGB, 2},
        {L"image/bmp", "a.bmp", PixelFormat24bppRGB, 0},
        {L"image/jpeg", "a.jpg", PixelFormat24bppRGB, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Quadrants(64, 48, c.format);
        CLSID clsid = EncoderOf(c.mime);
        ULONG quality = 95;
        EncoderParameters params = Quality(quality);
        std::wstring path = (env.tempDir() / c.name).wstring();
        ASSERT_EQ(source->Save(path.c_str(), &clsid, &params), Ok);

        Bitmap loaded(path.c_str());
        ASSERT_EQ(loaded.GetLastStatus(), Ok);
        ASSERT_EQ(loaded.GetWidth(), 64u);
        ASSERT_EQ(loaded.GetHeight(), 48u);
        // A 64×48 picture is split at x = 32 and y = 24. These points keep at least 16 pixels away
        // from both lines, because JPEG blends neighbouring colours there.
        for (auto [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}}) {
            // The expectation is read back from the source rather than taken from the colours
            // given to SetPixel, so rounding or dropped alpha in the source surface does not count
            // as a codec error.
            Color expected, actual;
            source->GetPixel(x, y, &expected);
            loaded.GetPixel(x, y, &actual);
            EXPECT_LE(Distance(expected, actual), c.tolerance) << x << "," << y;
        }
    }
}

TEST(ImageCodecs, BmpWithAlphaKeepsStraightColoursAndBottomUpRows) {
    velmora::testing::TempEnvironment env;
    auto source = Quadrants(3, 2, PixelFormat32bppARGB);
    CLSID clsid = EncoderOf(L"image/bmp");
    std::wstring path = (env.tempDir() / "alpha.bmp").wstring();
    ASSERT_EQ(source->Save(path.c_str(), &clsid), Ok);
    std::ifstream in(fs::path(path), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 14-byte file header, a 40-byte info header and two rows of three 4-byte pixels, which need
    // no padding: 78 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 3 * 4);
    EXPECT_EQ(bytes[28], 32);  // bits per pixel
    // First stored row is the bottom one; its right pixel is the half transparent yellow.
    const unsigned char* pixel = &bytes[54 + 2 * 4];
    // Bytes run blue, green, red, alpha. Premultiplied storage would show about 125 for green and
    // red (250 · 128 / 255), so 250 proves that the colour was divided by its alpha again; the
    // margin of 2 allows for rounding.
    EXPECT_EQ(pixel[0], 0);
    EXPECT_NEAR(pixel[1], 250, 2);
    EXPECT_NEAR(pixel[2], 250, 2);
    EXPECT_EQ(pixel[3], 128);
}

TEST(ImageCodecs, JpegQualityChangesTheSize) {
    Bitmap noisy(128, 128, PixelFormat24bppRGB);
    // A fixed seed makes the same noise on each run. Noise compresses badly, which makes the
    // effect of the quality on the size large.
    unsigned seed = 7;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            seed = seed * 1103515245 + 12345;
            noisy.SetPixel(x, y, Color(BYTE(seed >> 8), BYTE(seed >> 16), BYTE(x * 2)));
        }
    CLSID jpeg = EncoderOf(L"image/jpeg");
    auto sizeAt = [&](ULONG quality) {
        IStream* stream = nullptr;
        EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
        EncoderParameters params = Quality(quality);
        EXPECT_EQ(noisy.Save(stream, &jpeg, &params), Ok);
        ULARGE_INTEGER end{};
        stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
        stream->Release();
        SIZE_T size = end.QuadPart;
        return size;
    };
    SIZE_T low = sizeAt(10), high = sizeAt(95);
    EXPECT_GT(low, 0u);
    EXPECT_LT(low * 2, high);
    // The first value past the range 0..100 has to be refused, not clamped.
    ULONG tooHigh = 101;
    EncoderParameters bad = Quality(tooHigh);
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    EXPECT_EQ(noisy.Save(stream, &jpeg, &bad), InvalidParameter);
    stream->Release();
}

TEST(ImageCodecs, StreamsDecodeAndGarbageIsReported) {
    auto source = Quadrants(10, 10, PixelFormat32bppARGB);
    CLSID png = EncoderOf(L"image/png");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ASSERT_EQ(source->Save(stream, &png), Ok);
    LARGE_INTEGER start{};
    // Saving leaves the position behind the written bytes; without going back the decoder would
    // find no data.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(stream));
    stream->Release();
    EXPECT_EQ(decoded->GetLastStatus(), Ok);
    EXPECT_EQ(decoded->GetWidth(), 10u);
    EXPECT_EQ(decoded->GetPixelFormat(), PixelFormat32bppARGB);

    const char garbage[] = "not a picture at all";
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(garbage));
    std::memcpy(GlobalLock(memory), garbage, sizeof(garbage));
    GlobalUnlock(memory);
    // TRUE hands the memory to the stream, whose last Release frees it, so no GlobalFree follows.
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
    Bitmap broken(stream);
    stream->Release();
    EXPECT_EQ(broken.GetLastStatus(), UnknownImageFormat);
    EXPECT_EQ(broken.GetWidth(), 0u);
    EXPECT_EQ(broken.Save(L"/tmp/never-written.png", &png), InvalidParameter);
}

TEST(ImageCodecs, FailedSavesAreReportedAndKeepTheOldFile) {
    velmora::testing::TempEnvironment env;
    auto source = Quadrants(4, 4, PixelFormat32bppARGB);
    CLSID png = EncoderOf(L"image/png");
    std::wstring missingFolder = (env.tempDir() / "no-such-folder" / "a.png").wstring();
    EXPECT_EQ(source->Save(missingFolder.c_str(), &png), Win32Error);
    EXPECT_FALSE(fs::exists(missingFolder));

    // A zeroed CLSID names no encoder, so the save has to fail before the three bytes of the old
    // file are touched.
    CLSID unknown{};
    fs::path existing = env.tempDir() / "keep.png";
    std::ofstream(existing) << "old";
    EXPECT_NE(source->Save(existing.wstring().c_str(), &unknown), Ok);
    EXPECT_EQ(fs::file_size(existing), 3u);
    EXPECT_EQ(fs::directory_iterator(env.tempDir())->path(), existing) << "no temporary file left";
}

TEST(ImageCodecs, SavingOverAFileKeepsItsModeAndARefusal) {
    velmora::testing::TempEnvironment env;
    auto source = Quadrants(4, 4, PixelFormat32bppARGB);
    CLSID png = EncoderOf(L"image/png");
    const fs::path privateFile = env.tempDir() / "private.png";
    std::ofstream(privateFile) << "old";
    fs::permissions(privateFile, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(source->Save(privateFile.wstring().c_str(), &png), Ok);
    EXPECT_GT(fs::file_size(privateFile), 3u);
    EXPECT_EQ(fs::status(privateFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const fs::path locked = env.tempDir() / "locked.png";
    std::ofstream(locked) << "old";
    // Renaming a new file over this one needs write access to the folder only, so a read-only
    // target has to be refused by a check of its own.
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_EQ(source->Save(locked.wstring().c_str(), &png), AccessDenied);
    EXPECT_EQ(fs::file_size(locked), 3u);
}

TEST(Graphics, DrawImageScalesIntoTheRectangle) {
    auto source = Quadrants(2, 2, PixelFormat24bppRGB);
    Bitmap target(40, 40, PixelFormat24bppRGB);
    Graphics g(&target);
    ASSERT_EQ(g.Clear(Color(255, 255, 255)), Ok);
    // The 2×2 picture is stretched over x and y from 10 to 29, ten target pixels to one source
    // pixel. The points read below avoid the middle, where scaling may blend colours.
    ASSERT_EQ(g.DrawImage(source.get(), 10, 10, 20, 20), Ok);
    Color c;
    target.GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetValue(), Color(255, 255, 255).GetValue());
    target.GetPixel(12, 12, &c);
    EXPECT_LE(Distance(c, Color(200, 30, 30)), 6);
    target.GetPixel(27, 12, &c);
    EXPECT_LE(Distance(c, Color(20, 180, 40)), 6);
    EXPECT_EQ(g.DrawImage(nullptr, 0, 0, 1, 1), InvalidParameter);
}

namespace {

TEST(Bitmaps, LockedPixelsAreStraightOrPremultipliedAndWriteBack) {
    Bitmap bitmap(4, 2, PixelFormat32bppARGB);
    bitmap.SetPixel(1, 1, Color(128, 200, 100, 0));
    BitmapData data;
    const Rect row{0, 1, 4, 1};
    ASSERT_EQ(bitmap.LockBits(&row, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    EXPECT_EQ(data.Width, 4u);
    Color straight;
    bitmap.GetPixel(1, 1, &straight);
    EXPECT_EQ(static_cast<const std::uint32_t*>(data.Scan0)[1], straight.GetValue());
    EXPECT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
    auto* pixels = static_cast<std::uint32_t*>(data.Scan0);
    // With the whole picture locked, (1, 1) is index 4 + 1. Premultiplied by 128 / 255, red 200
    // becomes 100 (0x64) and green 100 becomes 50 (0x32).
    EXPECT_EQ(pixels[5], 0x80643200u);
    // Premultiplied red 0x40 at alpha 0x80 reads back straight as 64 · 255 / 128 = 127.5, rounded
    // to 128 (0x80).
    pixels[0] = 0x80400000u;
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    Color colour;
    bitmap.GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetValue(), 0x80800000u);
    EXPECT_EQ(bitmap.UnlockBits(&data), WrongState);
}

TEST(Bitmaps, AClampedTextureFillsTheEllipseAndAThumbnailScales) {
    Bitmap source(10, 10, PixelFormat32bppARGB);
    Graphics(&source).Clear(Color(255, 0, 128, 0));
    Bitmap target(20, 20, PixelFormat32bppARGB);
    {
        Graphics graphics(&target);
        // Clamped: the part beyond the 10×10 picture stays transparent.
        TextureBrush brush(&source, WrapModeClamp, Rect{0, 0, 10, 10});
        EXPECT_EQ(graphics.FillEllipse(&brush, 0, 0, 20, 20), Ok);
    }
    Color colour;
    target.GetPixel(5, 8, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF008000u);
    // Inside the ellipse but past the picture's right edge; a tiling brush would paint it.
    target.GetPixel(15, 10, &colour);
    EXPECT_EQ(colour.GetA(), 0);
    target.GetPixel(0, 0, &colour);
    EXPECT_EQ(colour.GetA(), 0);
    std::unique_ptr<Image> thumbnail(source.GetThumbnailImage(4, 3));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->GetWidth(), 4u);
    EXPECT_EQ(thumbnail->GetHeight(), 3u);
    // The far corner has to keep full colour and alpha, so scaling may not fade the edges.
    static_cast<Bitmap*>(thumbnail.get())->GetPixel(3, 2, &colour);
    EXPECT_EQ(colour.GetValue(), 0xFF008000u);
}

}  // namespace
