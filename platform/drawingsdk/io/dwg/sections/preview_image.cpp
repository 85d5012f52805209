#include "platform/drawingsdk/io/dwg/sections/preview_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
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

}  // namespace

std::string ThumbnailBitmap(OdDbDatabase& database) {
    for (const auto& section : database.keptSections()) {
        if (section.name != "THUMBNAILIMAGE") continue;
        // Kept binary groups hold their hexadecimal text.
        std::string bitmap;
        auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        for (const OdDbKeptGroup& g : section.groups) {
            if (g.code != 310) continue;
            for (std::size_t i = 0; i + 1 < g.text.size(); i += 2) {
                if (!std::isxdigit(static_cast<unsigned char>(g.text[i])) ||
                    !std::isxdigit(static_cast<unsigned char>(g.text[i + 1])))
                    return {};
                bitmap.push_back(static_cast<char>(nibble(g.text[i]) << 4 | nibble(g.text[i + 1])));
            }
        }
        if (bitmap.size() > kInfoHeaderSize && static_cast<std::uint8_t>(bitmap[0]) == kInfoHeaderSize) return bitmap;
    }
    return {};
}

std::vector<std::uint8_t> PreviewBlock(const std::string& bitmap, DwgVersion version) {
    if (bitmap.empty() || bitmap.size() > 0x7FFFFFFF) return {};
    std::string png = version >= DwgVersion::R2013 ? PngFromBitmap(bitmap) : std::string();
    const std::string& image = png.empty() ? bitmap : png;
    std::vector<std::uint8_t> out;
    out.push_back(2);
    out.push_back(kHeaderImage);
    Le(out, 0);
    Le(out, kHeaderDataSize);
    out.push_back(png.empty() ? kBitmapImage : kPngImage);
    Le(out, 0);
    Le(out, static_cast<std::uint32_t>(image.size()));
    out.resize(out.size() + kHeaderDataSize, 0);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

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
    if (width <= 0 || height <= 0 || channels < 3 || width > 4096 || height > 4096) return {};
    const guchar* pixels = gdk_pixbuf_get_pixels(image);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    std::string out;
    out.reserve(kInfoHeaderSize + rowBytes * height);
    Le(out, kInfoHeaderSize, 4);
    Le(out, static_cast<std::uint32_t>(width), 4);
    Le(out, static_cast<std::uint32_t>(height), 4);
    Le(out, 1, 2);   // planes
    Le(out, 24, 2);  // bits a pixel
    Le(out, 0, 4);   // not compressed
    Le(out, static_cast<std::uint32_t>(rowBytes * height), 4);
    Le(out, 0, 4);
    Le(out, 0, 4);
    Le(out, 0, 4);  // no colour table
    Le(out, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        const guchar* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<std::size_t>(x) * channels;
            for (int c = 2; c >= 0; --c) out.push_back(static_cast<char>(p[c]));
        }
        out.append(rowBytes - static_cast<std::size_t>(width) * 3, '\0');
    }
    return out;
}

std::string PngFromBitmap(const std::string& bitmap) {
    if (bitmap.size() < kInfoHeaderSize + 4) return {};
    const auto* b = reinterpret_cast<const std::uint8_t*>(bitmap.data());
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
        return v;
    };
    if (le(0, 4) != kInfoHeaderSize) return {};
    // The preview holds the bitmap without its file header; the decoder wants one, with the
    // offset of the pixels after the colour table.
    const std::uint32_t bits = le(14, 2), used = le(32, 4);
    const std::uint32_t colours = used != 0 ? used : bits <= 8 ? 1u << bits : 0;
    if (colours > 256 || kInfoHeaderSize + colours * 4 >= bitmap.size()) return {};
    std::string file = "BM";
    Le(file, static_cast<std::uint32_t>(14 + bitmap.size()), 4);
    Le(file, 0, 4);
    Le(file, static_cast<std::uint32_t>(14 + kInfoHeaderSize + colours * 4), 4);
    file += bitmap;
    std::unique_ptr<GdkPixbufLoader, void (*)(gpointer)> loader(gdk_pixbuf_loader_new_with_type("bmp", nullptr),
                                                                g_object_unref);
    if (!loader) return {};
    const bool loaded =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(file.data()), file.size(), nullptr);
    if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !loaded) return {};
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!image || !gdk_pixbuf_save_to_buffer(image, &buffer, &size, "png", nullptr, nullptr)) return {};
    std::string out(buffer, size);
    g_free(buffer);
    return out;
}

}  // namespace dwgio
