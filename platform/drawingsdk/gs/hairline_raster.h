#pragma once
// A fast path for the most common primitive: thin solid lines written straight into the image
// instead of through cairo's path stroker.

#include <cstdint>

// Antialiased one-pixel lines written straight into a 32-bit image (cairo's RGB24 or ARGB32
// layout). Stroking hundreds of thousands of thin lines through a general path stroker costs
// seconds; thin solid lines are by far the most common thing a drawing has.
class OdGsHairlineRaster {
public:
    // Pixels outside [minX, maxX) x [minY, maxY) are never written.
    OdGsHairlineRaster(unsigned char* data, int width, int height, int stride, int minX, int minY, int maxX, int maxY);

    void setColor(std::uint32_t rgb, std::uint8_t alpha);
    // Horizontal and vertical lines centred on the pixel row or column they fall in, so that a
    // one-pixel line is one crisp row instead of two half-covered ones.
    void setPixelAligned(bool on) { pixelAligned_ = on; }
    // Coordinates in pixels, (0,0) being the top-left corner of the top-left pixel.
    void line(double x0, double y0, double x1, double y1);
    void dot(double x, double y);

private:
    void plot(int x, int y, double coverage);

    unsigned char* data_;
    int stride_;
    int minX_, minY_, maxX_, maxY_;
    std::uint32_t r_ = 0, g_ = 0, b_ = 0;
    double alpha_ = 1.0;
    bool pixelAligned_ = false;
};
