#include "platform/drawingsdk/gs/png_encoder.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>

namespace {

// A slice is worth a thread of its own from this many bytes of rows on.
constexpr std::size_t kSliceBytes = std::size_t(1) << 18;
constexpr unsigned kMaxSlices = 8;
constexpr std::size_t kIdatBytes = std::size_t(1) << 20;

struct Layout {
    int width = 0, height = 0, stride = 0;
    const unsigned char* data = nullptr;
    bool alpha = false;  // some pixel is not opaque: RGBA is written
    std::size_t pixelBytes() const { return alpha ? 4 : 3; }
    std::size_t rowBytes() const { return 1 + std::size_t(width) * pixelBytes(); }
};

bool anyTransparent(const Layout& image) {
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.data + std::size_t(y) * std::size_t(image.stride));
        for (int x = 0; x < image.width; ++x)
            if ((row[x] >> 24) != 0xFF) return true;
    }
    return false;
}

// One row as PNG bytes behind its filter byte (none: drawings are long runs of one colour,
// which the run-length compression below takes as they are).
void convertRow(const Layout& image, int y, unsigned char* out) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.data + std::size_t(y) * std::size_t(image.stride));
    *out++ = 0;
    if (!image.alpha) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = row[x];
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out += 3;
        }
        return;
    }
    for (int x = 0; x < image.width; ++x) {
        const std::uint32_t p = row[x], a = p >> 24;
        // premultiplied colour back to straight colour, rounded as cairo's writer rounds it
        auto straight = [a](std::uint32_t c) { return static_cast<unsigned char>((c * 255 + a / 2) / a); };
        if (a == 0) {
            std::memset(out, 0, 4);
        } else {
            out[0] = straight((p >> 16) & 0xFF);
            out[1] = straight((p >> 8) & 0xFF);
            out[2] = straight(p & 0xFF);
            out[3] = static_cast<unsigned char>(a);
        }
        out += 4;
    }
}

// Rows [first, last) deflated as raw blocks; all but the last slice end on a byte boundary
// without ending the stream, so the slices join into one.
struct Slice {
    int first = 0, last = 0;
    bool final = false;
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    std::size_t rawSize = 0;
    bool ok = false;
};

// Rows go through a small buffer a few at a time: the raw picture is never held whole, and
// the output grows with what deflate writes, so only memory that is used is ever touched.
void compressSlice(const Layout& image, Slice& slice) {
    constexpr int kRowsAtOnce = 16;
    constexpr std::size_t kFirstOutput = std::size_t(1) << 16;
    const std::size_t rowBytes = image.rowBytes();
    std::vector<unsigned char> raw(rowBytes * kRowsAtOnce);
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    slice.adler = adler32(0, nullptr, 0);
    slice.deflated.resize(kFirstOutput);
    std::size_t written = 0;
    int status = Z_OK;
    for (int y = slice.first; y < slice.last && status == Z_OK;) {
        const int rows = std::min(kRowsAtOnce, slice.last - y);
        for (int r = 0; r < rows; ++r) convertRow(image, y + r, raw.data() + rowBytes * std::size_t(r));
        y += rows;
        const std::size_t bytes = rowBytes * std::size_t(rows);
        slice.rawSize += bytes;
        slice.adler = adler32(slice.adler, raw.data(), uInt(bytes));
        zs.next_in = raw.data();
        zs.avail_in = uInt(bytes);
        const int flush = y < slice.last ? Z_NO_FLUSH : slice.final ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            if (written == slice.deflated.size()) slice.deflated.resize(slice.deflated.size() * 2);
            zs.next_out = slice.deflated.data() + written;
            zs.avail_out = uInt(slice.deflated.size() - written);
            status = deflate(&zs, flush);
            written = slice.deflated.size() - zs.avail_out;
        } while (status == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
    }
    slice.ok = slice.final ? status == Z_STREAM_END : status == Z_OK && zs.avail_in == 0;
    slice.deflated.resize(written);
    deflateEnd(&zs);
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const unsigned char* data, std::size_t size) {
    putU32(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size) out.insert(out.end(), data, data + size);
    putU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> odgsEncodePng(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return {};
    cairo_surface_flush(surface);
    Layout image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.stride = cairo_image_surface_get_stride(surface);
    image.data = cairo_image_surface_get_data(surface);
    if (!image.data || image.width <= 0 || image.height <= 0) return {};
    image.alpha = format == CAIRO_FORMAT_ARGB32 && anyTransparent(image);

    const std::size_t total = image.rowBytes() * std::size_t(image.height);
    const unsigned slices = unsigned(std::clamp<std::size_t>(total / kSliceBytes, 1,
                                                             std::min<std::size_t>(kMaxSlices, std::size_t(image.height))));
    std::vector<Slice> parts(slices);
    for (unsigned i = 0; i < slices; ++i) {
        parts[i].first = int(std::size_t(image.height) * i / slices);
        parts[i].last = int(std::size_t(image.height) * (i + 1) / slices);
        parts[i].final = i + 1 == slices;
    }
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < slices; ++i) workers.emplace_back([&image, &part = parts[i]] { compressSlice(image, part); });
    compressSlice(image, parts[0]);
    for (auto& worker : workers) worker.join();

    std::vector<unsigned char> idat{0x78, 0x01};  // deflate, 32 KB window, fastest
    uLong adler = adler32(0, nullptr, 0);
    for (const Slice& part : parts) {
        if (!part.ok) return {};
        idat.insert(idat.end(), part.deflated.begin(), part.deflated.end());
        adler = adler32_combine(adler, part.adler, z_off_t(part.rawSize));
    }
    for (int shift = 24; shift >= 0; shift -= 8) idat.push_back(static_cast<unsigned char>(adler >> shift));

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(std::uint32_t(image.width) >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(std::uint32_t(image.height) >> (24 - 8 * i));
    }
    header[8] = 8;                     // bits per sample
    header[9] = image.alpha ? 6 : 2;   // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", header, sizeof header);
    // white as the background colour, as cairo's writer says
    const unsigned char background[6] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
    putChunk(out, "bKGD", background, sizeof background);
    for (std::size_t at = 0; at < idat.size(); at += kIdatBytes)
        putChunk(out, "IDAT", idat.data() + at, std::min(kIdatBytes, idat.size() - at));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}
