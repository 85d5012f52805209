#include "platform/drawingsdk/gs/hairline_bands.h"

#include <algorithm>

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
    for (std::size_t band = 1; band < rasters_.size(); ++band) threads_.emplace_back([this, band] { work(band); });
}

OdGsHairlineBands::~OdGsHairlineBands() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void OdGsHairlineBands::run(const std::function<void(OdGsHairlineRaster&)>& job) {
    if (threads_.empty()) {
        job(rasters_.front());
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        running_ = threads_.size();
        ++generation_;
    }
    started_.notify_all();
    job(rasters_.front());
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void OdGsHairlineBands::work(std::size_t band) {
    unsigned long seen = 0;
    for (;;) {
        const std::function<void(OdGsHairlineRaster&)>* job;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            job = job_;
        }
        (*job)(rasters_[band]);
        std::lock_guard lock(mutex_);
        if (--running_ == 0) finished_.notify_one();
    }
}
