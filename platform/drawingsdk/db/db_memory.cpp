#include "platform/drawingsdk/db/db_memory.h"

#include "platform/drawingsdk/db/db_aligned_mapping.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Sanitizer builds see every object as an allocation of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Objects hold nothing aligned wider than a double, so sizes go in steps of 8: most entities'
// sizes are not multiples of 16.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kClasses = 128;  // sizes up to 1 KB are pooled
constexpr std::size_t kMaxPooled = kGranule * kClasses;
constexpr std::size_t kHugePage = kOdDbHugePage;
constexpr std::size_t kRegion = std::size_t(64) << 20;

// Objects are carved from stretches of a region that all threads share, front to back, so
// that memory in use stays in as few huge pages as possible: a thread takes the next stretch
// when its own is used up. Stretches are small, so that the ends the threads have not used yet
// cost little memory.
//
// The region is backed with pages a whole huge page at a time, in one call by one thread:
// threads that fault on the same huge page side by side each have the kernel make and zero a
// huge page, and all but one are thrown away. A thread that takes one of the last stretches of a
// huge page backs the next one outside the lock, so that the others go on carving meanwhile and
// mostly find their next stretch backed already. Unused memory past the pages backed is never
// touched.
constexpr std::size_t kStretch = std::size_t(64) << 10;
constexpr std::size_t kRegionHugePages = kRegion / kHugePage;
static_assert(kHugePage % kStretch == 0, "a stretch lies in one huge page");
static_assert(kRegionHugePages <= 64, "one bit for each huge page of a region");
// The next huge page is backed once this much of the one being carved is left: enough for a
// stretch for each of a few threads, so that backing it ahead costs little memory.
constexpr std::size_t kBackAhead = 8 * kStretch;

// Backs [begin, end) with pages in one call instead of a page fault for each 4 KB the caller
// touches first. In memory advised for huge pages this brings in whole huge pages, which the
// program then touches at a fraction of the cost of 4 KB pages. Kernels without the call leave
// the pages to fault in as before.
void populate(char* begin, char* end) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages: the caller owns every page the range touches.
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(begin) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(end) + kPage - 1) & ~(kPage - 1);
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    static_cast<void>(begin);
    static_cast<void>(end);
#endif
}

// Asks for huge pages behind [begin, begin + size), a whole number of aligned huge pages.
void adviseHugePages(char* begin, std::size_t size) {
    if (size > 0) ::madvise(begin, size, MADV_HUGEPAGE);
}

struct FreeNode {
    FreeNode* next;
};

struct FreeList {
    FreeNode* head;
    FreeNode* tail;

    void push(void* p) {
        auto* node = static_cast<FreeNode*>(p);
        node->next = head;
        if (!head) tail = node;
        head = node;
    }
    void* pop() {
        FreeNode* node = head;
        if (node) head = node->next;
        return node;
    }
    // Moves all of other's nodes in front of this list's.
    void take(FreeList& other) {
        if (!other.head) return;
        other.tail->next = head;
        if (!head) tail = other.tail;
        head = other.head;
        other.head = other.tail = nullptr;
    }
};

// What threads share: memory of threads that ended, and the region stretches come from.
struct Depot {
    std::mutex mutex;
    std::condition_variable pageBacked;
    FreeList free[kClasses] = {};
    std::vector<std::pair<char*, char*>> spare;  // unused ends of the stretches of threads that ended
    char* regionBegin = nullptr;
    char* region = nullptr;  // where the next stretch starts
    char* regionEnd = nullptr;
    // The region's huge pages before `claimed` are backed, or being backed by a thread outside
    // the lock; `backed` has a bit for each of them that is done.
    char* claimed = nullptr;
    std::uint64_t backed = 0;
    unsigned backing = 0;  // threads backing pages outside the lock

    std::size_t pageOf(const char* p) const { return static_cast<std::size_t>(p - regionBegin) / kHugePage; }
    bool isBacked(std::size_t page) const { return (backed >> page) & 1; }

    // Backs the next huge page not claimed yet, outside the lock.
    void backNextPage(std::unique_lock<std::mutex>& lock) {
        char* page = claimed;
        claimed += kHugePage;
        ++backing;
        lock.unlock();
        populate(page, page + kHugePage);
        lock.lock();
        --backing;
        // The region is only replaced once no thread backs a page of it.
        backed |= std::uint64_t(1) << pageOf(page);
        pageBacked.notify_all();
    }

    // A stretch, backed with pages (`lock` holds the mutex; it is let go while pages are backed).
    std::pair<char*, char*> stretch(std::unique_lock<std::mutex>& lock) {
        if (!spare.empty()) {
            auto range = spare.back();
            spare.pop_back();
            return range;
        }
        while (region == regionEnd) {
            if (backing) {
                pageBacked.wait(lock);
                continue;
            }
            regionBegin = region = claimed = static_cast<char*>(odDbMapAligned(kRegion));
            regionEnd = region + kRegion;
            backed = 0;
            adviseHugePages(region, kRegion);
        }
        char* const b = region;
        region += kStretch;
        const char* const begin = regionBegin;
        const std::size_t page = pageOf(b);
        // Giving the unused end back may forget this page while another thread backs it: then
        // it is claimed again, by whichever waiting thread sees that first.
        while (regionBegin == begin && !isBacked(page)) {
            if (claimed <= b)
                backNextPage(lock);
            else
                pageBacked.wait(lock);
        }
        // The page after this one, for the stretches that come next.
        const std::size_t left = kHugePage - static_cast<std::size_t>(b - regionBegin) % kHugePage;
        if (regionBegin == begin && left <= kBackAhead && claimed < regionEnd && pageOf(claimed) == page + 1)
            backNextPage(lock);
        return {b, b + kStretch};
    }
};

Depot& depot() {
    static Depot* d = new Depot;  // never destroyed: threads may free objects during exit
    return *d;
}

// Trivially destructible, so that it stays usable while a thread ends; the flusher below
// hands its memory to the depot then.
struct Cache {
    FreeList free[kClasses];
    char* bump;
    char* end;  // of the stretch being carved
    std::size_t allocated;  // every size this thread asked for, ever
    bool registered;
    bool ended;
};
thread_local Cache t_cache;

void flush(Cache& c) {
    Depot& d = depot();
    std::lock_guard<std::mutex> lock(d.mutex);
    for (std::size_t i = 0; i < kClasses; ++i) d.free[i].take(c.free[i]);
    if (c.end - c.bump >= static_cast<std::ptrdiff_t>(kMaxPooled)) d.spare.emplace_back(c.bump, c.end);
    c.bump = c.end = nullptr;
}

struct CacheFlusher {
    ~CacheFlusher() {
        flush(t_cache);
        t_cache.ended = true;
    }
};
thread_local CacheFlusher t_flusher;

void registerCache(Cache& c) {
    if (c.registered || c.ended) return;
    c.registered = true;
    static_cast<void>(&t_flusher);
}

void* allocSlow(Cache& c, std::size_t cls) {
    const std::size_t bytes = (cls + 1) * kGranule;
    registerCache(c);
    Depot& d = depot();
    std::pair<char*, char*> fresh;
    {
        std::unique_lock<std::mutex> lock(d.mutex);
        if (c.ended) {
            // The thread is ending: its cache is gone, work on the depot directly.
            if (void* p = d.free[cls].pop()) return p;
            auto [b, e] = d.stretch(lock);
            if (e - b > static_cast<std::ptrdiff_t>(bytes)) d.spare.emplace_back(b + bytes, e);
            return b;
        }
        if (d.free[cls].head) {
            c.free[cls].take(d.free[cls]);
            return c.free[cls].pop();
        }
        fresh = d.stretch(lock);
    }
    // What was left of the last stretch is smaller than the object and stays unused.
    c.bump = fresh.first + bytes;
    c.end = fresh.second;
    return fresh.first;
}

// Large arrays made ready ahead: whole mappings, all their pages present, taken by size.
struct ReadyArrays {
    static constexpr std::size_t kMost = 2;
    std::mutex mutex;
    std::vector<std::pair<char*, std::size_t>> maps;

    char* take(std::size_t mapped) {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = maps.begin(); it != maps.end(); ++it) {
            if (it->second != mapped) continue;
            char* p = it->first;
            maps.erase(it);
            return p;
        }
        return nullptr;
    }
    void put(char* p, std::size_t mapped) {
        std::pair<char*, std::size_t> dropped{nullptr, 0};
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (maps.size() == kMost) {
                dropped = maps.front();
                maps.erase(maps.begin());
            }
            maps.emplace_back(p, mapped);
        }
        if (dropped.first) ::munmap(dropped.first, dropped.second);
    }
};

ReadyArrays& readyArrays() {
    static ReadyArrays* r = new ReadyArrays;  // never destroyed, as the depot
    return *r;
}

}  // namespace

void* odDbMapAligned(std::size_t size) {
    size = odDbHugePages(size);
    void* raw = ::mmap(nullptr, size + kOdDbHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kOdDbHugePage - 1) & ~(kOdDbHugePage - 1);
    if (aligned > begin) ::munmap(raw, aligned - begin);
    const std::uintptr_t tail = aligned + size, end = begin + size + kOdDbHugePage;
    if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
    return reinterpret_cast<void*>(aligned);
}

void* odDbAllocObject(std::size_t size) {
    Cache& c = t_cache;
    c.allocated += size;
    if (!kPooled || size > kMaxPooled || size == 0) return ::operator new(size);
    const std::size_t cls = (size - 1) / kGranule;
    if (void* p = c.free[cls].pop()) return p;
    const std::size_t bytes = (cls + 1) * kGranule;
    if (static_cast<std::size_t>(c.end - c.bump) >= bytes) {
        void* p = c.bump;
        c.bump += bytes;
        return p;
    }
    return allocSlow(c, cls);
}

std::size_t odDbObjectBytesAllocatedByThisThread() { return t_cache.allocated; }

void odDbReleaseUnusedObjectMemory() noexcept {
    if (!kPooled) return;
    Depot& d = depot();
    std::unique_lock<std::mutex> lock(d.mutex);
    d.pageBacked.wait(lock, [&] { return d.backing == 0; });
    if (d.region == d.regionEnd) return;
    // Stretches are handed out whole pages at a time: the region goes on at a page boundary.
    if (d.claimed > d.region) ::madvise(d.region, static_cast<std::size_t>(d.claimed - d.region), MADV_DONTNEED);
    // The huge page the region goes on in is backed again, in 4 KB pages, where it was given back.
    const std::size_t page = d.pageOf(d.region);
    d.claimed = d.regionBegin + page * kHugePage;
    d.backed &= (std::uint64_t(1) << page) - 1;
}

void odDbFreeObject(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > kMaxPooled || size == 0) {
        ::operator delete(p);
        return;
    }
    const std::size_t cls = (size - 1) / kGranule;
    Cache& c = t_cache;
    if (c.ended) {
        Depot& d = depot();
        std::lock_guard<std::mutex> lock(d.mutex);
        d.free[cls].push(p);
        return;
    }
    registerCache(c);
    c.free[cls].push(p);
}

void* odDbAllocLarge(std::size_t size) {
    if (!kPooled || size < kHugePage) {
        void* p = std::calloc(1, size ? size : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    // Large arrays are filled as soon as they are made (handle tables, stubs, decoded records).
    // Their whole huge pages are asked for as huge pages; the rest, a part of the last one,
    // gets 4 KB pages, so that no memory past the array's end is backed.
    const std::size_t mapped = (size + kHugePage - 1) & ~(kHugePage - 1);
    if (char* ready = readyArrays().take(mapped)) return ready;
    char* p = static_cast<char*>(odDbMapAligned(mapped));
    adviseHugePages(p, size & ~(kHugePage - 1));
    populate(p, p + size);
    return p;
}

void odDbPrepareLarge(std::size_t size) {
    if (!kPooled || size < kHugePage) return;
    const std::size_t mapped = (size + kHugePage - 1) & ~(kHugePage - 1);
    char* p = static_cast<char*>(odDbMapAligned(mapped));
    adviseHugePages(p, mapped);
    populate(p, p + mapped);
    // Under a hypervisor a page the guest has present may still wait for the host to back it on
    // its first touch: a read of each page does that here.
    for (std::size_t at = 0; at < mapped; at += 4096) static_cast<void>(*static_cast<volatile char*>(p + at));
    readyArrays().put(p, mapped);
}

void odDbFreeLarge(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size < kHugePage) {
        std::free(p);
        return;
    }
    ::munmap(p, odDbHugePages(size));
}

void* odDbAllocList(std::size_t size) {
    if (!kPooled || size < kHugePage) {
        void* p = std::malloc(size ? size : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    char* p = static_cast<char*>(odDbMapAligned(size));
    adviseHugePages(p, odDbHugePages(size));
    return p;
}

void odDbAdviseHugePages(void* p, std::size_t size) noexcept {
    if (!kPooled) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (begin + size) & ~(kHugePage - 1);
    if (to > from) adviseHugePages(reinterpret_cast<char*>(from), to - from);
}
