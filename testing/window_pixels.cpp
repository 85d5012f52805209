#include "testing/window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <memory>
#include <system_error>

#include "testing/ignore_window_errors.h"

namespace velmora::testing {
namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

void FromImage(const XImage* image, int width, int height, bool with_alpha, Pixels& pixels) {
    pixels.width = width;
    pixels.height = height;
    pixels.argb.resize(static_cast<std::size_t>(width) * height);
    const std::uint32_t opaque = with_alpha ? 0u : 0xFF000000u;
    // 32-bit pixels in this machine's byte order are copied a row at a time: a large window
    // read pixel by pixel takes long enough to hide when its picture changed
    const bool native = image->bits_per_pixel == 32 &&
                        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int row = 0; row < height; ++row) {
        std::uint32_t* out = pixels.argb.data() + static_cast<std::ptrdiff_t>(row) * width;
        if (native) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(row) *
                                                                                        image->bytes_per_line);
            for (int column = 0; column < width; ++column) out[column] = line[column] | opaque;
            continue;
        }
        for (int column = 0; column < width; ++column)
            out[column] = static_cast<std::uint32_t>(XGetPixel(const_cast<XImage*>(image), column, row)) | opaque;
    }
}

Pixels ReadThroughConnection(Display* display, Drawable drawable, int x, int y, int width, int height,
                             bool with_alpha) {
    XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    Pixels pixels;
    FromImage(image, width, height, with_alpha, pixels);
    XDestroyImage(image);
    return pixels;
}

std::uint32_t Blend(std::uint32_t top, std::uint32_t bottom) {
    const std::uint32_t keep = 255 - (top >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t channel = ((top >> shift) & 0xFF) + (((bottom >> shift) & 0xFF) * keep + 127) / 255;
        out |= std::min<std::uint32_t>(channel, 255) << shift;
    }
    return out;
}

}  // namespace

int Pixels::DistinctColours(int most) const {
    std::vector<std::uint32_t> seen;
    for (const std::uint32_t pixel : argb) {
        if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
        if (static_cast<int>(seen.size()) >= most) break;
    }
    return static_cast<int>(seen.size());
}

bool Pixels::SavePng(const std::string& path) const {
    if (empty()) return false;
    // The folder the screenshots are asked into need not be made beforehand.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < width; ++column) line[column] = At(column, row);
    }
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

Pixels Pixels::LoadPng(const std::string& path) {
    Pixels pixels;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                           cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        pixels.width = cairo_image_surface_get_width(argb);
        pixels.height = cairo_image_surface_get_height(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        pixels.argb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
        for (int row = 0; row < pixels.height; ++row) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
            pixels.argb.insert(pixels.argb.end(), line, line + pixels.width);
        }
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(surface);
    return pixels;
}

Pixels Pixels::Over(const Pixels& below, int x, int y) const {
    Pixels result = below;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int bx = x + column;
            const int by = y + row;
            if (bx < 0 || by < 0 || bx >= below.width || by >= below.height) continue;
            auto& target = result.argb[static_cast<std::size_t>(by) * below.width + bx];
            target = Blend(At(column, row), target);
        }
    }
    return result;
}

Pixels CaptureWindow(unsigned long window) {
    DisplayPtr display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display) return {};
    IgnoreWindowErrors ignore(display.get());  // the window may go while it is read
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display.get(), window, &attributes)) return {};
    if (attributes.map_state != IsViewable) return {};  // nothing of it is on the screen
    return ReadThroughConnection(display.get(), window, 0, 0, attributes.width, attributes.height,
                                 attributes.depth == 32);
}

Pixels CaptureScreen(int x, int y, int width, int height) {
    DisplayPtr display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display) return {};
    return ReadThroughConnection(display.get(), DefaultRootWindow(display.get()), x, y, width, height, false);
}

struct ScreenReader::Segment {
    Display* display;
    std::size_t bytes;
    XShmSegmentInfo info{};
    bool mapped = false;

    Segment(Display* shown_on, std::size_t size) : display(shown_on), bytes(size) {}
    ~Segment() {
        if (!mapped) return;
        {
            IgnoreWindowErrors ignore(display);
            XShmDetach(display, &info);
        }
        shmdt(info.shmaddr);
    }
    // The server's refusal comes later, as the first read's failure.
    bool Attach() {
        info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (info.shmid < 0) return false;
        info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        mapped = info.shmaddr != reinterpret_cast<char*>(-1);
        if (mapped) {
            IgnoreWindowErrors ignore(display);
            info.readOnly = False;
            XShmAttach(display, &info);
        }
        // gone with the last of the two that attached it, also when this program ends abruptly
        shmctl(info.shmid, IPC_RMID, nullptr);
        return mapped;
    }
};

ScreenReader::ScreenReader(Display* display) : display_(display), shareable_(XShmQueryExtension(display)) {}

ScreenReader::~ScreenReader() = default;

ScreenReader::Segment* ScreenReader::Shared() {
    if (!shareable_ || segment_) return segment_.get();
    // the whole screen's 32-bit pixels: a window that grows needs no other segment
    const int screen = DefaultScreen(display_);
    auto segment = std::make_unique<Segment>(
        display_, std::size_t(4) * DisplayWidth(display_, screen) * DisplayHeight(display_, screen));
    if (!segment->Attach()) {
        shareable_ = false;  // a server on another machine, or one that refuses
        return nullptr;
    }
    segment_ = std::move(segment);
    return segment_.get();
}

void ScreenReader::Read(int x, int y, int width, int height, Pixels& into) {
    const int screen = DefaultScreen(display_);
    XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                    static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, nullptr,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    Segment* segment = image ? Shared() : nullptr;
    // a rectangle reaching past the screen is read through the connection (and fails there)
    if (segment && static_cast<std::size_t>(image->bytes_per_line) * height > segment->bytes) segment = nullptr;
    bool read = false;
    if (segment) {
        image->data = segment->info.shmaddr;
        image->obdata = reinterpret_cast<char*>(&segment->info);
        {
            IgnoreWindowErrors ignore(display_);
            read = XShmGetImage(display_, DefaultRootWindow(display_), image, x, y, AllPlanes);
        }
        if (read) FromImage(image, width, height, false, into);
        image->data = nullptr;  // the segment's, not the image's
    }
    if (image) XDestroyImage(image);
    if (read) return;
    into = ReadThroughConnection(display_, DefaultRootWindow(display_), x, y, width, height, false);
    // read through the connection but not through the segment: the server does not share it
    if (segment && !into.empty()) {
        segment_.reset();
        shareable_ = false;
    }
}

}  // namespace velmora::testing
