// The handle map refuses an objects section its 32-bit offsets cannot reach rather than list
// objects at wrong places.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"

namespace dwgio {
namespace {

TEST(ObjectMap, RefusesAnObjectsSectionOver4GB) {
    // One handle map entry: handle step 1, offset step 16. The section is never read.
    const std::uint8_t handles[] = {0x00, 0x04, 0x01, 0x10, 0x00, 0x00};
    static const std::uint8_t objects[16] = {};
    DwgFile file;
    file.handles = {handles, sizeof handles};
    file.objects = {objects, std::size_t(1) << 32};
    ObjectMap map;
    EXPECT_THROW(map.Read(file), DwgReadError);

    file.objects.size = sizeof objects + 1;
    map.Read(file);
    ASSERT_EQ(map.entries().size(), 1u);
    EXPECT_EQ(map.entries()[0].handle, 1u);
    EXPECT_EQ(map.entries()[0].offset, 16u);
}

}  // namespace
}  // namespace dwgio
