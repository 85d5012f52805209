#pragma once
// Work spread over a few threads in chunks of indices.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/drawingsdk/rx/rx_processors.h"

namespace dwgio {

// What each thread writes for every index it does goes on cache lines of its own: a line that
// two threads write goes back and forth between their processors at every write.
constexpr std::size_t kCacheLineSize = 64;

// The number of threads DWG reading uses for `objects` objects: `requested`, or one per
// processor the process may use, at most 4, and no more than gives each a few thousand objects. A thread that starts
// costs more than decoding a few hundred objects: it takes fresh memory of its own for them.
// Past four threads a read takes no less time: the threads fault in fresh pages and grow their
// heaps under the one lock of the process's memory map, and only spend more processor time.
inline unsigned ReadingThreads(unsigned requested, std::size_t objects) {
    if (requested) return requested;
    constexpr std::size_t kObjectsPerThread = 4096;
    const std::size_t useful = std::max<std::size_t>(1, objects / kObjectsPerThread);
    return static_cast<unsigned>(std::min<std::size_t>({4, odrxUsableProcessors(), useful}));
}

// Indices go to the threads in chunks of this many, in increasing order.
constexpr std::size_t kParallelChunk = 512;

// Runs work(index, thread) for every index on `threads` threads (the caller's being thread 0),
// then chunkDone(first index of the chunk) on the thread that did the chunk. Neither may throw.
template <class Work, class ChunkDone>
void ParallelFor(std::size_t count, unsigned threads, Work work, ChunkDone chunkDone) {
    std::atomic<std::size_t> next{0};
    auto run = [&](unsigned thread) {
        for (;;) {
            const std::size_t begin = next.fetch_add(kParallelChunk);
            if (begin >= count) break;
            const std::size_t end = std::min(count, begin + kParallelChunk);
            for (std::size_t i = begin; i < end; ++i) work(i, thread);
            chunkDone(begin);
        }
    };
    std::vector<std::thread> pool;
    const std::size_t useful = (count + kParallelChunk - 1) / kParallelChunk;
    for (unsigned t = 1; t < threads && t < useful; ++t) pool.emplace_back(run, t);
    run(0);
    for (auto& t : pool) t.join();
}

template <class Work>
void ParallelFor(std::size_t count, unsigned threads, Work work) {
    ParallelFor(count, threads, work, [](std::size_t) {});
}

}  // namespace dwgio
