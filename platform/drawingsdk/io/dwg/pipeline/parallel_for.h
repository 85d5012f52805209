#pragma once
// Work spread over a few threads in chunks of indices.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace dwgio {

// The number of threads DWG reading uses: one per processor, at most 8, or `requested`.
inline unsigned ReadingThreads(unsigned requested) {
    return requested ? requested : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
}

// Runs work(index, thread) for every index on `threads` threads (the caller's being thread 0).
// work must not throw.
template <class Work>
void ParallelFor(std::size_t count, unsigned threads, Work work) {
    std::atomic<std::size_t> next{0};
    auto run = [&](unsigned thread) {
        for (;;) {
            const std::size_t begin = next.fetch_add(512);
            if (begin >= count) break;
            const std::size_t end = std::min(count, begin + 512);
            for (std::size_t i = begin; i < end; ++i) work(i, thread);
        }
    };
    std::vector<std::thread> pool;
    const std::size_t useful = (count + 511) / 512;
    for (unsigned t = 1; t < threads && t < useful; ++t) pool.emplace_back(run, t);
    run(0);
    for (auto& t : pool) t.join();
}

}  // namespace dwgio
