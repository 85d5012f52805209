#include "platform/drawingsdk/gs/hairline_bands.h"

#include <algorithm>

#include "platform/drawingsdk/gs/gs_workers.h"

namespace {

// Thinner bands would cost more in lines each band looks at and passes by than they save.
constexpr int kMinBandRows = 48;

}  // namespace

OdGsHairlineBands::OdGsHairlineBands(unsigned char* data, int width, int height, int stride, int minX, int minY,
                                     int maxX, int maxY, unsigned bands, bool pixelAligned) {
    minY = std::max(minY, 0);
    maxY = std::min(maxY, height);
    const int rows = std::max(maxY - minY, 0);
    const int count = std::clamp(int(std::min<unsigned>(bands, 64)), 1, std::max(1, rows / kMinBandRows));
    rasters_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        rasters_.emplace_back(data, width, height, stride, minX, minY + rows * i / count, maxX,
                              minY + rows * (i + 1) / count);
        rasters_.back().setPixelAligned(pixelAligned);
    }
}

void OdGsHairlineBands::run(const std::function<void(OdGsHairlineRaster&)>& job) {
    odgsRunParts(rasters_.size(), unsigned(rasters_.size()), [&](std::size_t band) { job(rasters_[band]); });
}
