#pragma once
// Screenshots for display tests: pixels read back from the X server of the test's DISPLAY.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace velmora::testing {

// Premultiplied ARGB pixels, rows top down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    bool empty() const { return argb.empty(); }
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    static int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }
    static int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
    static int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
    static int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

    // How many different colours the picture holds, counted up to `most`: a painted window is
    // not one flat colour.
    int DistinctColours(int most) const;
    // False when the file could not be written.
    bool SavePng(const std::string& path) const;
    // A picture another program saved; empty when it cannot be read.
    static Pixels LoadPng(const std::string& path);
    // These pixels laid over `below` with their top left at (x, y), blended as a compositing
    // desktop shows a translucent window (the X server of a test run has no compositor).
    Pixels Over(const Pixels& below, int x, int y) const;
};

// A window's own pixels, with their alpha for a window of a 32-bit visual; empty on failure.
Pixels CaptureWindow(unsigned long window);
// What the screen shows in a rectangle.
Pixels CaptureScreen(int x, int y, int width, int height);

// What the screen shows, read again and again through a connection the caller keeps (one opened
// right after another closed may wait a tenth of a second for the server). The pixels come through
// memory shared with the X server and kept from one read to the next: sent through the connection,
// a 1280×800 window took the server 35-50 ms, while the programs on the screen waited for it.
class ScreenReader {
public:
    explicit ScreenReader(_XDisplay* display);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Into pixels read before, whose memory it reuses: a large window's worth of fresh memory
    // takes the system a while to hand out, again for each read. Empty when the rectangle is not
    // on the screen.
    void Read(int x, int y, int width, int height, Pixels& into);

private:
    struct Segment;
    // The segment shared for the whole screen, made at the first read; none where the server
    // cannot share one.
    Segment* Shared();

    _XDisplay* display_;
    std::unique_ptr<Segment> segment_;
    bool shareable_;
};

}  // namespace velmora::testing
