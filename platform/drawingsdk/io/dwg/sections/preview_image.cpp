/*
 * Converts the drawing's thumbnail between the hexadecimal text of kept DXF groups, a bitmap
 * without its file header and the preview block of a DWG file. ThumbnailBitmap yields the bitmap;
 * PreviewBlock wraps it as a PNG or, before R2013 and where no PNG can be made, as the output of
 * SmallPreviewBitmap. BitmapFromPng goes the other way. Decoding runs through gdk-pixbuf, with
 * DecodeBitmap shared by the PNG and the small form. Failures come back as empty strings, empty
 * vectors or null pictures, and no state is kept between calls.
 */
#include "platform/drawingsdk/io/dwg/sections/preview_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/drawingsdk/db/db_database.h"

namespace dwgio {
namespace {

constexpr std::uint8_t kHeaderImage = 1, kBitmapImage = 2, kPngImage = 6;
constexpr std::size_t kHeaderDataSize = 80;
constexpr std::size_t kInfoHeaderSize = 40;

void Le(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void Le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The largest preview files before AC1027 get.
constexpr int kSmallWidth = 256, kSmallHeight = 192;

// The 8-bit previews' palette: a 6 x 6 x 6 colour cube, then 40 greys between its own.
struct Rgb {
    int r, g, b;
};
constexpr int kCubeLevels = 6, kCubeStep = 51, kCubeColours = 216, kGreys = 40;

// Cube entries are 36 * red level + 6 * green level + blue level, with levels 0 to 5. Greys run
// from black at 216 to white at 255, rounded: 217 gives (255 + 20) / 39 = 7.
Rgb PaletteColour(int index) {
    if (index < kCubeColours)
        return {index / 36 * kCubeStep, index / 6 % 6 * kCubeStep, index % kCubeLevels * kCubeStep};
    const int grey = ((index - kCubeColours) * 255 + kGreys / 2) / (kGreys - 1);
    return {grey, grey, grey};
}

// Rounds each channel to its cube level, takes the grey nearest the mean, and keeps the closer of
// the two, the cube on a tie. For 128, 128, 128 the cube offers 153 and grey 20 offers 131, so the
// result is 236. Channels are expected in 0 to 255.
int NearestPaletteIndex(int r, int g, int b) {
    const auto level = [](int v) { return (v + kCubeStep / 2) / kCubeStep; };
    const int cube = level(r) * 36 + level(g) * 6 + level(b);
    const auto distance = [&](const Rgb& c) { return (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b); };
    const int grey = kCubeColours + ((r + g + b) / 3 * (kGreys - 1) + 127) / 255;
    return distance(PaletteColour(grey)) < distance(PaletteColour(cube)) ? grey : cube;
}

using PixbufPtr = std::unique_ptr<GdkPixbuf, void (*)(gpointer)>;

// The preview bitmap (without its file header) as a picture; null when it cannot be decoded.
PixbufPtr DecodeBitmap(const std::string& bitmap) {
    PixbufPtr none(nullptr, g_object_unref);
    // The reads below reach byte 35, so the length is checked before them.
    if (bitmap.size() < kInfoHeaderSize + 4) return none;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bitmap.data());
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
        return v;
    };
    if (le(0, 4) != kInfoHeaderSize) return none;
    // The decoder wants a file header, with the offset of the pixels after the colour table.
    const std::uint32_t bits = le(14, 2), used = le(32, 4);
    // A count of zero means a full table up to 8 bits (256 entries at 8) and none above.
    const std::uint32_t colours = used != 0 ? used : bits <= 8 ? 1u << bits : 0;
    if (colours > 256 || kInfoHeaderSize + colours * 4 >= bitmap.size()) return none;
    std::string file = "BM";
    Le(file, static_cast<std::uint32_t>(14 + bitmap.size()), 4);
    Le(file, 0, 4);
    // For 256 colours the pixels start at 14 + 40 + 1024 = 1078.
    Le(file, static_cast<std::uint32_t>(14 + kInfoHeaderSize + colours * 4), 4);
    file += bitmap;
    std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)> loader(gdk_pixbuf_loader_new_with_type("bmp", nullptr),
                                                                g_object_unref);
    if (!loader) return none;
    const bool loaded =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(file.data()), file.size(), nullptr);
    // The loader has to be closed even after a failed write, so the close comes first in the test.
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !loaded) return none;
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!image) return none;
    // The loader owns its picture; the extra reference keeps it alive after the loader is released
    // here.
    return PixbufPtr(GDK_PIXBUF(g_object_ref(image)), g_object_unref);
}

}  // namespace

std::string ThumbnailBitmap(OdDbDatabase& database) {
    for (const auto& section : database.keptSections()) {
        if (section.name != "THUMBNAILIMAGE") continue;
        // Kept binary groups hold their hexadecimal text.
        std::string bitmap;
        // Setting bit 0x20 lowers a letter, so 3F and 3f both give 63. The digits are checked
        // before the call.
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (const OdDbKeptGroup& g : section.groups) {
            if (g.code != 310) continue;
            // One character that is not a hexadecimal digit discards the whole thumbnail; an odd
            // last digit in a group is passed over.
            for (std::size_t i = 0; i + 1 < g.text.size(); i += 2) {
                if (!std::isxdigit(static_cast<unsigned char>(g.text[i])) ||
                    !std::isxdigit(static_cast<unsigned char>(g.text[i + 1])))
                    return {};
                bitmap.push_back(static_cast<char>(nibble(g.text[i]) << 4 | nibble(g.text[i + 1])));
            }
        }
        // The low byte of the info header's size tells a bitmap; otherwise a further section of
        // the same name is tried.
        if (bitmap.size() > kInfoHeaderSize && static_cast<std::uint8_t>(bitmap[0]) == kInfoHeaderSize) return bitmap;
    }
    return {};
}

std::vector<std::uint8_t> PreviewBlock(const std::string& bitmap, DwgVersion version) {
    if (bitmap.empty() || bitmap.size() > 0x7FFFFFFF) return {};
    std::string image = version >= DwgVersion::R2013 ? PngFromBitmap(bitmap) : std::string();
    const bool png = !image.empty();
    // Reached before R2013 and also when the PNG could not be made, so the type code below follows
    // `png`, not the version.
    if (!png) image = SmallPreviewBitmap(bitmap);
    if (image.empty()) return {};
    std::vector<std::uint8_t> out;
    // Two entries of nine bytes each (type, address, size) follow the count, so the header data
    // start at byte 19 and the image at byte 99.
    out.push_back(2);
    out.push_back(kHeaderImage);
    Le(out, 0);
    Le(out, kHeaderDataSize);
    out.push_back(png ? kPngImage : kBitmapImage);
    Le(out, 0);
    Le(out, static_cast<std::uint32_t>(image.size()));
    out.resize(out.size() + kHeaderDataSize, 0);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

namespace {

// A bitmap's info header: uncompressed, one plane, `colours` entries in its colour table.
void LeInfoHeader(std::string& out, int width, int height, int bits, std::size_t imageBytes, std::uint32_t colours) {
    Le(out, kInfoHeaderSize, 4);
    Le(out, static_cast<std::uint32_t>(width), 4);
    // A positive height means rows from the bottom up, the order in which both callers append
    // them.
    Le(out, static_cast<std::uint32_t>(height), 4);
    Le(out, 1, 2);  // planes
    Le(out, static_cast<std::uint32_t>(bits), 2);
    Le(out, 0, 4);  // not compressed
    Le(out, static_cast<std::uint32_t>(imageBytes), 4);
    Le(out, 0, 4);
    Le(out, 0, 4);
    Le(out, colours, 4);
    Le(out, 0, 4);
}

}  // namespace

std::string BitmapFromPng(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < sizeof kSignature || !std::equal(kSignature, kSignature + sizeof kSignature, data)) return {};
    std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)> loader(gdk_pixbuf_loader_new_with_type("png", nullptr),
                                                                g_object_unref);
    if (!loader) return {};
    const bool loaded = gdk_pixbuf_loader_write(loader.get(), data, size, nullptr);
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !loaded) return {};
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!image || gdk_pixbuf_get_bits_per_sample(image) != 8) return {};
    const int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
    const int channels = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
    // Three channels are read per pixel; the limit of 4096 a side also keeps the image size within
    // its 32-bit field.
    if (width <= 0 || height <= 0 || channels < 3 || width > 4096 || height > 4096) return {};
    const guchar* pixels = gdk_pixbuf_get_pixels(image);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and one of padding.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    std::string out;
    out.reserve(kInfoHeaderSize + rowBytes * height);
    LeInfoHeader(out, width, height, 24, rowBytes * height, 0);
    for (int y = height - 1; y >= 0; --y) {
        const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<std::size_t>(x) * channels;
            // Stored as blue, green, red; an alpha channel is dropped.
            for (int c = 2; c >= 0; --c) out.push_back(static_cast<char>(p[c]));
        }
        out.append(rowBytes - static_cast<std::size_t>(width) * 3, '\0');
    }
    return out;
}

std::string PngFromBitmap(const std::string& bitmap) {
    const PixbufPtr image = DecodeBitmap(bitmap);
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!image || !gdk_pixbuf_save_to_buffer(image.get(), &buffer, &size, "png", nullptr, nullptr)) return {};
    std::string out(buffer, size);
    g_free(buffer);
    return out;
}

std::string SmallPreviewBitmap(const std::string& bitmap) {
    if (bitmap.size() < kInfoHeaderSize) return {};
    const auto* b = reinterpret_cast<const std::uint8_t*>(bitmap.data());
    const auto le = [&](std::size_t at) { return std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    const std::int32_t width = static_cast<std::int32_t>(le(4)), height = static_cast<std::int32_t>(le(8));
    const std::uint32_t bits = b[14] | b[15] << 8;
    // Kept without decoding; a negative height marks rows from the top down, so its absolute value
    // is compared.
    if (bits <= 8 && width > 0 && width <= kSmallWidth && height != 0 && std::abs(height) <= kSmallHeight)
        return bitmap;
    PixbufPtr image = DecodeBitmap(bitmap);
    if (!image) return {};
    const int w = gdk_pixbuf_get_width(image.get()), h = gdk_pixbuf_get_height(image.get());
    // The 1.0 prevents enlarging. 1000 x 100 gives 0.256 and so 256 x 26; the floor of 1 below
    // serves very thin pictures, such as 4000 x 2.
    const double scale = std::min({1.0, double(kSmallWidth) / w, double(kSmallHeight) / h});
    const int sw = std::max(1, int(w * scale + 0.5)), sh = std::max(1, int(h * scale + 0.5));
    if (sw != w || sh != h) {
        // The scaled copy is made before reset releases the old picture.
        image.reset(gdk_pixbuf_scale_simple(image.get(), sw, sh, GDK_INTERP_BILINEAR));
        if (!image) return {};
    }
    const int channels = gdk_pixbuf_get_n_channels(image.get()), stride = gdk_pixbuf_get_rowstride(image.get());
    const guchar* pixels = gdk_pixbuf_get_pixels(image.get());
    const std::size_t rowBytes = (static_cast<std::size_t>(sw) + 3) & ~std::size_t(3);
    std::string out;
    LeInfoHeader(out, sw, sh, 8, rowBytes * sh, 256);
    // Table entries are blue, green, red and a zero byte, in the order of the indices
    // NearestPaletteIndex returns.
    for (int i = 0; i < 256; ++i) {
        const Rgb c = PaletteColour(i);
        out.push_back(static_cast<char>(c.b));
        out.push_back(static_cast<char>(c.g));
        out.push_back(static_cast<char>(c.r));
        out.push_back('\0');
    }
    for (int y = sh - 1; y >= 0; --y) {
        const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < sw; ++x) {
            const guchar* p = row + static_cast<std::size_t>(x) * channels;
            out.push_back(static_cast<char>(NearestPaletteIndex(p[0], p[1], p[2])));
        }
        out.append(rowBytes - static_cast<std::size_t>(sw), '\0');
    }
    return out;
}

}  // namespace dwgio
