#pragma once
// Thin lines rasterised on several threads at once, each keeping to a band of rows.

#include <functional>
#include <vector>

#include "platform/drawingsdk/gs/hairline_raster.h"

// A rectangle of a 32-bit image cut into bands of rows, each with its own hairline raster, run
// side by side on the kept workers. A job runs once for every band, and every band takes the
// same lines in the same order, keeping to its own rows: the pixels come out as from one raster
// over the whole rectangle, whatever the number of bands.
class OdGsHairlineBands {
public:
    // Pixels outside [minX, maxX) x [minY, maxY) are never written. At most `bands` bands, none
    // thinner than a few dozen rows; one band runs on the calling thread alone.
    OdGsHairlineBands(unsigned char* data, int width, int height, int stride, int minX, int minY, int maxX, int maxY,
                      unsigned bands, bool pixelAligned);

    std::size_t bands() const { return rasters_.size(); }
    // Calls job(raster) for the raster of every band, one of them on the calling thread, and
    // returns when all are done.
    void run(const std::function<void(OdGsHairlineRaster&)>& job);

private:
    std::vector<OdGsHairlineRaster> rasters_;
};
