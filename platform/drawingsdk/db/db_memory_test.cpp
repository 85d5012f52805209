// The memory of database objects and large tables is not advised for huge pages: a page fault
// there would wait while the kernel compacts memory for one.
#include "platform/drawingsdk/db/db_memory.h"

#include "testing/memory_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(DbMemory, ObjectsAndLargeTablesAreNotAdvisedForHugePages) {
    std::vector<void*> objects;
    for (int i = 0; i < 20000; ++i) objects.push_back(odDbAllocObject(120));  // more than one block
    const std::size_t largeSize = std::size_t(8) << 20;
    void* large = odDbAllocLarge(largeSize);
    for (const void* p : {objects.front(), objects.back(), large}) {
        const std::string flags = MappingFlags(p);
        EXPECT_EQ(flags.find("not mapped"), std::string::npos);
        EXPECT_EQ(flags.find(" hg "), std::string::npos) << flags;
    }
    odDbFreeLarge(large, largeSize);
    for (void* p : objects) odDbFreeObject(p, 120);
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
