#include "foundation/disk_space.h"

#include "foundation/test_tree.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DiskSpace, AnyPathOnAVolumeReadsThatVolume) {
    TestTree tree;
    tree.folder(L"图纸");
    std::uint64_t freeBytes = 0, totalBytes = 0, laterFree = 0, laterTotal = 0;
    std::wstring error = L"stale";
    ASSERT_TRUE(GetDiskSpace(tree(L"图纸"), freeBytes, totalBytes, error));
    EXPECT_EQ(error, L"");
    EXPECT_GT(totalBytes, 0u);
    EXPECT_LE(freeBytes, totalBytes);
    // A file that does not exist yet, below folders that do not exist yet.
    ASSERT_TRUE(GetDiskSpace(tree(L"图纸/new/deeper/x.dwg"), laterFree, laterTotal, error));
    EXPECT_EQ(laterTotal, totalBytes);

    float ratio = -1;
    ASSERT_TRUE(GetDiskFreeRatio(tree.root(), ratio, error));
    EXPECT_GE(ratio, 0.0f);
    EXPECT_LE(ratio, 1.0f);

    EXPECT_TRUE(HasDiskSpace(tree.root(), 0, 0));
    EXPECT_FALSE(HasDiskSpace(tree.root(), UINT64_MAX, 0));
    EXPECT_FALSE(HasDiskSpace(tree.root(), UINT64_MAX, 2));  // the sum does not wrap round
    EXPECT_FALSE(HasDiskSpace(tree.root(), 1, UINT64_MAX));
}

TEST(DiskSpace, RelativeOrEmptyPathsAreRefused) {
    std::uint64_t freeBytes = 7, totalBytes = 7;
    std::wstring error;
    EXPECT_FALSE(GetDiskSpace(L"x", freeBytes, totalBytes, error));
    EXPECT_EQ(error, L"Err:GetDiskSpace,路径非法,x");
    EXPECT_EQ(freeBytes, 0u);
    EXPECT_EQ(totalBytes, 0u);
    EXPECT_FALSE(GetDiskSpace(L"", freeBytes, totalBytes, error));
    EXPECT_FALSE(HasDiskSpace(L"x", 0, 0));
}

}  // namespace
