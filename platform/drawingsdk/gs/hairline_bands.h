#pragma once
// Thin lines rasterised on several threads at once, each thread keeping to a band of rows.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/drawingsdk/gs/hairline_raster.h"

// A rectangle of a 32-bit image cut into bands of rows, each with its own hairline raster and
// thread. A job runs once for every band, and every band takes the same lines in the same
// order, keeping to its own rows: the pixels come out as from one raster over the whole
// rectangle, whatever the number of bands.
class OdGsHairlineBands {
public:
    // Pixels outside [minX, maxX) x [minY, maxY) are never written. At most `bands` bands, none
    // thinner than a few dozen rows; one band runs on the calling thread alone.
    OdGsHairlineBands(unsigned char* data, int width, int height, int stride, int minX, int minY, int maxX, int maxY,
                      unsigned bands, bool pixelAligned);
    ~OdGsHairlineBands();
    OdGsHairlineBands(const OdGsHairlineBands&) = delete;
    OdGsHairlineBands& operator=(const OdGsHairlineBands&) = delete;

    std::size_t bands() const { return rasters_.size(); }
    // Calls job(raster) for the raster of every band, the first on the calling thread, and
    // returns when all are done.
    void run(const std::function<void(OdGsHairlineRaster&)>& job);

private:
    void work(std::size_t band);

    std::vector<OdGsHairlineRaster> rasters_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable started_, finished_;
    const std::function<void(OdGsHairlineRaster&)>* job_ = nullptr;
    unsigned long generation_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};
