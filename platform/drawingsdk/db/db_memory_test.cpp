// The memory of database objects and large tables is not advised for huge pages: a page fault
// there would wait while the kernel compacts memory for one.
#include "platform/drawingsdk/db/db_memory.h"

#include "testing/memory_mapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

}  // namespace
