#include "platform/drawingsdk/db/db_memory.h"

#include "platform/drawingsdk/db/db_aligned_mapping.h"

#include "testing/memory_mapping.h"
#include "testing/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The flags of the mapping that holds `p`, as /proc/self/smaps lists them.
std::string MappingFlags(const void* p) {
    return velmora::testing::MappingField(p, "VmFlags:").value_or("not mapped") + " ";
}

bool AdvisedForHugePages(const void* p) { return MappingFlags(p).find(" hg ") != std::string::npos; }

// Sanitizer builds give every object and array an allocation of its own from the heap.
constexpr bool kPooled = !velmora::testing::kUnderSanitizers;

// Objects and the whole huge pages of large arrays ask for huge pages; the part of an array
// that only fills some of its last huge page does not, so that no memory past it is backed.
TEST(DbMemory, ObjectsAndWholeHugePagesOfLargeArraysAskForHugePages) {
    if (!kPooled) GTEST_SKIP() << "objects and arrays come from the heap in sanitizer builds";
    void* object = odDbAllocObject(120);
    EXPECT_TRUE(AdvisedForHugePages(object)) << MappingFlags(object);
    odDbFreeObject(object, 120);

    constexpr std::size_t kHuge = std::size_t(2) << 20;
    for (const std::size_t size : {kHuge, 2 * kHuge, kHuge + 4096, 2 * kHuge + 100000}) {
        auto* p = static_cast<unsigned char*>(odDbAllocLarge(size));
        EXPECT_TRUE(AdvisedForHugePages(p)) << size;
        EXPECT_TRUE(AdvisedForHugePages(p + size / kHuge * kHuge - 1)) << size;
        if (size % kHuge != 0) {
            EXPECT_FALSE(AdvisedForHugePages(p + size - 1)) << size;
        }
        EXPECT_TRUE(std::all_of(p, p + size, [](unsigned char c) { return c == 0; })) << size;
        odDbFreeLarge(p, size);
    }
}

// A long list asks for huge pages to its end and gets pages only where it is written: room made
// for items that never come costs no memory.
TEST(DbMemory, LongListsAskForHugePagesAndGetPagesOnlyWhereWritten) {
    if (!kPooled) GTEST_SKIP() << "lists come from the heap in sanitizer builds";
    constexpr std::size_t kHuge = std::size_t(2) << 20, kSize = 3 * kHuge + 100000;
    auto* p = static_cast<unsigned char*>(odDbAllocList(kSize));
    EXPECT_TRUE(AdvisedForHugePages(p)) << MappingFlags(p);
    EXPECT_TRUE(AdvisedForHugePages(p + kSize - 1)) << MappingFlags(p + kSize - 1);
    std::memset(p, 0x5A, 4096);
    std::vector<unsigned char> present(kHuge / 4096);
    ASSERT_EQ(::mincore(p + 2 * kHuge, kHuge, present.data()), 0);
    EXPECT_TRUE(std::none_of(present.begin(), present.end(), [](unsigned char c) { return c & 1; }));
    EXPECT_EQ(p[4095], 0x5A);
    odDbFreeLarge(p, kSize);
}

// A buffer advised for huge pages asks for them only in the whole huge pages inside it.
TEST(DbMemory, BuffersAskForHugePagesOnlyInsideThem) {
    if (!kPooled) GTEST_SKIP() << "no advice in sanitizer builds";
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    auto* raw = static_cast<unsigned char*>(odDbMapAligned(4 * kHuge));
    // Parts of the first and third huge page, and the whole second one.
    unsigned char* buffer = raw + 4096;
    const std::size_t size = 3 * kHuge - 8192;
    odDbAdviseHugePages(buffer, size);
    for (const unsigned char* p : {buffer, raw + 2 * kHuge, buffer + size - 1})
        EXPECT_FALSE(AdvisedForHugePages(p)) << p - raw << ' ' << MappingFlags(p);
    for (const unsigned char* p : {raw + kHuge, raw + 2 * kHuge - 1})
        EXPECT_TRUE(AdvisedForHugePages(p)) << p - raw << ' ' << MappingFlags(p);
    ::munmap(raw, 4 * kHuge);
}

// Threads carving objects side by side from the shared memory never get the same bytes, across
// many stretches and at the sizes around the largest pooled one; freed objects serve the next
// of their size, on their thread and, once it ended, on others.
TEST(DbMemory, ObjectsOfManyThreadsNeverOverlapAndFreedOnesAreReused) {
    constexpr int kThreads = 4, kEach = 3000;
    const std::size_t sizes[] = {1, 8, 9, 24, 168, 248, 1023, 1024, 1025, 4000};
    struct Object {
        unsigned char* p;
        std::size_t size;
    };
    std::vector<std::vector<Object>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::size_t size = sizes[(i + t) % std::size(sizes)];
                auto* p = static_cast<unsigned char*>(odDbAllocObject(size));
                std::memset(p, t * 16 + i % 16, size);
                made[t].push_back({p, size});
            }
            // Every other object freed and made again: the same places, in some order.
            // Sizes over 1 KB come from the heap, which need not give the same places back.
            std::vector<void*> freed, again;
            for (int i = 0; i < kEach; i += 2) {
                if (made[t][i].size <= 1024) freed.push_back(made[t][i].p);
                odDbFreeObject(made[t][i].p, made[t][i].size);
            }
            for (int i = 0; i < kEach; i += 2) {
                made[t][i].p = static_cast<unsigned char*>(odDbAllocObject(made[t][i].size));
                std::memset(made[t][i].p, t * 16 + i % 16, made[t][i].size);
                if (made[t][i].size <= 1024) again.push_back(made[t][i].p);
            }
            std::sort(freed.begin(), freed.end());
            std::sort(again.begin(), again.end());
            if (kPooled) {
                EXPECT_EQ(freed, again) << "thread " << t;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const Object& o = made[t][i];
            const unsigned char want = static_cast<unsigned char>(t * 16 + i % 16);
            ASSERT_TRUE(std::all_of(o.p, o.p + o.size, [want](unsigned char c) { return c == want; }))
                << "thread " << t << " object " << i << " of " << o.size << " bytes was overwritten";
        }
    }
    // Objects freed on a thread that then ends serve the next thread that asks for their size.
    std::vector<void*> freed;
    std::thread([&] {
        for (const Object& o : made[0]) {
            if (o.size != 168) continue;
            freed.push_back(o.p);
            odDbFreeObject(o.p, o.size);
        }
    }).join();
    std::thread([&] {
        std::vector<void*> taken;
        for (std::size_t k = 0; k < freed.size(); ++k) taken.push_back(odDbAllocObject(168));
        for (void* p : taken) {
            if (kPooled) {
                EXPECT_NE(std::find(freed.begin(), freed.end(), p), freed.end());
            }
            odDbFreeObject(p, 168);
        }
    }).join();
    for (int t = 0; t < kThreads; ++t) {
        for (const Object& o : made[t]) {
            if (t != 0 || o.size != 168) odDbFreeObject(o.p, o.size);
        }
    }
}

// Giving back the unused end of the objects' memory keeps the objects made before, and those
// made after it, in the memory given back, are whole and apart from them.
TEST(DbMemory, ObjectsSurviveTheUnusedEndBeingGivenBack) {
    std::vector<unsigned char*> objects;
    auto make = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto* p = static_cast<unsigned char*>(odDbAllocObject(248));
            std::memset(p, static_cast<int>(objects.size() % 251), 248);
            objects.push_back(p);
        }
    };
    std::thread([&] {
        make(3000);  // more than a stretch
        odDbReleaseUnusedObjectMemory();
        make(6000);
        odDbReleaseUnusedObjectMemory();
        odDbReleaseUnusedObjectMemory();
        make(10);
    }).join();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto want = static_cast<unsigned char>(i % 251);
        ASSERT_TRUE(std::all_of(objects[i], objects[i] + 248, [want](unsigned char c) { return c == want; })) << i;
    }
    for (unsigned char* p : objects) odDbFreeObject(p, 248);
}

// Many threads carving at once past the end of a region, while the pages ahead are backed, and
// again after the unused end was given back: no two objects share bytes and none is lost.
TEST(DbMemory, ThreadsCarvingPastTheEndOfARegionKeepTheirObjectsWhole) {
    constexpr int kThreads = 8;
    constexpr std::size_t kSize = 1000, kEach = 9000;  // 72 MB in all: more than one region
    std::vector<std::vector<unsigned char*>> made(kThreads);
    auto carve = [&](std::size_t count) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (std::size_t i = 0; i < count; ++i) {
                    auto* p = static_cast<unsigned char*>(odDbAllocObject(kSize));
                    std::memset(p, static_cast<int>((made[t].size() * kThreads + t) % 251), kSize);
                    made[t].push_back(p);
                }
            });
        }
        for (std::thread& th : threads) th.join();
    };
    carve(kEach);
    odDbReleaseUnusedObjectMemory();
    carve(kEach / 10);
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < made[t].size(); ++i) {
            const auto want = static_cast<unsigned char>((i * kThreads + t) % 251);
            ASSERT_TRUE(std::all_of(made[t][i], made[t][i] + kSize, [want](unsigned char c) { return c == want; }))
                << "thread " << t << " object " << i << " was overwritten";
        }
    }
    for (const auto& objects : made) {
        for (unsigned char* p : objects) odDbFreeObject(p, kSize);
    }
}

// The unused end given back while other threads carve: a thread waiting for the page its
// stretch lies in to be backed, when the giving back forgot that page, backs it itself instead
// of waiting for good.
TEST(DbMemory, ThreadsCarvingWhileTheUnusedEndIsGivenBackAllGoOn) {
    constexpr int kThreads = 6;
    constexpr std::size_t kSize = 1000, kEach = 20000;
    std::atomic<int> carving{kThreads};
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < kEach; ++i) made[t].push_back(odDbAllocObject(kSize));
            --carving;
        });
    }
    std::thread releaser([&] {
        while (carving > 0) odDbReleaseUnusedObjectMemory();
    });
    // A thread left waiting never ends: say so rather than hang the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (carving > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (carving > 0) {
        ADD_FAILURE() << carving << " threads still wait for memory";
        std::_Exit(1);
    }
    for (std::thread& th : threads) th.join();
    releaser.join();
    for (const auto& objects : made) {
        for (void* p : objects) odDbFreeObject(p, kSize);
    }
}

// An array made ready on one thread serves one allocation of its size on another: zeroed and
// whole, never twice, and never one of another size.
TEST(DbMemory, LargeArraysMadeReadyServeOneArrayOfTheirSize) {
    const std::size_t size = std::size_t(6) << 20;
    std::thread([size] { odDbPrepareLarge(size); }).join();
    std::thread([] { odDbPrepareLarge(std::size_t(2) << 20); }).join();
    const std::size_t sizes[] = {size + 1, size - 100, size, std::size_t(2) << 20, std::size_t(2) << 20};
    std::vector<unsigned char*> arrays;
    for (const std::size_t n : sizes) {
        auto* p = static_cast<unsigned char*>(odDbAllocLarge(n));
        EXPECT_TRUE(std::all_of(p, p + n, [](unsigned char c) { return c == 0; })) << n;
        std::memset(p, 0xA5, n);
        arrays.push_back(p);
    }
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        EXPECT_EQ(arrays[i][sizes[i] - 1], 0xA5) << sizes[i];
        odDbFreeLarge(arrays[i], sizes[i]);
    }
}

}  // namespace
