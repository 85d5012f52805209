#include "platform/drawingsdk/gs/png_encoder.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/drawingsdk/gs/gs_workers.h"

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

// Bytes whose memory is only touched where they are written: no zero-fill of what deflate may
// never reach.
struct Bytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0, capacity = 0;

    void reserve(std::size_t bytes) {
        if (bytes <= capacity) return;
        std::unique_ptr<unsigned char[]> grown(new unsigned char[bytes]);
        if (size) std::memcpy(grown.get(), data.get(), size);
        data = std::move(grown);
        capacity = bytes;
    }
};

// Rows [first, last) deflated as raw blocks; all but the last slice end on a byte boundary
// without ending the stream, so the slices join into one.
struct Slice {
    int first = 0, last = 0;
    bool final = false;
    Bytes deflated;
    uLong adler = 0;
    std::size_t rawSize = 0;
    bool ok = false;
};

// Rows go through a small buffer a few at a time, so the raw picture is never held whole. The
// output has room for what deflate may write at most (runs of one colour take far less).
void compressSlice(const Layout& image, Slice& slice) {
    constexpr int kRowsAtOnce = 16;
    // the flush that ends a slice on a byte boundary writes a few bytes more than the bound
    constexpr std::size_t kFlushBytes = 64;
    const std::size_t rowBytes = image.rowBytes();
    std::vector<unsigned char> raw(rowBytes * kRowsAtOnce);
    z_stream zs{};
    if (deflateInit2(&zs, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    slice.adler = adler32(0, nullptr, 0);
    slice.deflated.reserve(deflateBound(&zs, uLong(rowBytes * std::size_t(slice.last - slice.first))) + kFlushBytes);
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
        Bytes& out = slice.deflated;
        do {
            if (out.size == out.capacity) out.reserve(out.capacity * 2);
            zs.next_out = out.data.get() + out.size;
            zs.avail_out = uInt(out.capacity - out.size);
            status = deflate(&zs, flush);
            out.size = out.capacity - zs.avail_out;
        } while (status == Z_OK && (zs.avail_in > 0 || zs.avail_out == 0));
    }
    slice.ok = slice.final ? status == Z_STREAM_END : status == Z_OK && zs.avail_in == 0;
    deflateEnd(&zs);
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

// A chunk whose data are the pieces in order.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    putU32(out, std::uint32_t(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    for (const std::string_view piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
    putU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

std::string_view bytesOf(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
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
    odgsRunParts(slices, slices, [&](std::size_t i) { compressSlice(image, parts[i]); });

    // the zlib stream: its header, the slices' blocks, the checksum of all rows
    static constexpr unsigned char kZlibHeader[2] = {0x78, 0x01};  // deflate, 32 KB window, fastest
    uLong adler = adler32(0, nullptr, 0);
    std::vector<std::string_view> stream{bytesOf(kZlibHeader, 2)};
    for (const Slice& part : parts) {
        if (!part.ok) return {};
        stream.push_back(bytesOf(part.deflated.data.get(), part.deflated.size));
        adler = adler32_combine(adler, part.adler, z_off_t(part.rawSize));
    }
    unsigned char checksum[4];
    for (int i = 0; i < 4; ++i) checksum[i] = static_cast<unsigned char>(adler >> (24 - 8 * i));
    stream.push_back(bytesOf(checksum, 4));
    std::size_t streamBytes = 0;
    for (const std::string_view piece : stream) streamBytes += piece.size();

    constexpr std::size_t kChunkFrame = 12, kSignature = 8, kHeaderChunk = 13 + kChunkFrame, kBackgroundChunk = 6 + kChunkFrame;
    const std::size_t idatChunks = (streamBytes + kIdatBytes - 1) / kIdatBytes;
    std::vector<std::uint8_t> out;
    out.reserve(kSignature + kHeaderChunk + kBackgroundChunk + streamBytes + idatChunks * kChunkFrame + kChunkFrame);
    out.insert(out.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    unsigned char header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(std::uint32_t(image.width) >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(std::uint32_t(image.height) >> (24 - 8 * i));
    }
    header[8] = 8;                     // bits per sample
    header[9] = image.alpha ? 6 : 2;   // RGBA or RGB
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", {bytesOf(header, sizeof header)});
    // white as the background colour, as cairo's writer says
    const unsigned char background[6] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
    putChunk(out, "bKGD", {bytesOf(background, sizeof background)});
    // the stream in chunks of kIdatBytes, each from the one or two pieces it spans
    std::size_t piece = 0, offset = 0;
    for (std::size_t left = streamBytes; left > 0;) {
        const std::size_t chunk = std::min(kIdatBytes, left);
        putU32(out, std::uint32_t(chunk));
        const std::size_t start = out.size();
        out.insert(out.end(), {'I', 'D', 'A', 'T'});
        for (std::size_t need = chunk; need > 0;) {
            const std::size_t take = std::min(need, stream[piece].size() - offset);
            out.insert(out.end(), stream[piece].begin() + offset, stream[piece].begin() + offset + take);
            need -= take;
            offset += take;
            if (offset == stream[piece].size()) {
                ++piece;
                offset = 0;
            }
        }
        putU32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
        left -= chunk;
    }
    putChunk(out, "IEND", {});
    return out;
}
