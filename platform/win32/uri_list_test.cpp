#include "platform/win32/uri_list.h"

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"

namespace velmora::win32 {
namespace {

TEST(UriList, FilesOfThisMachineAreTakenWithTheirBytes) {
    const std::vector<std::wstring> files = FilesOfUriList(
        "# dragged from a file manager\r\n"
        "file:///home/u/plan%20A.dwg\r\n"
        "file:///home/u/%B2%E2%CA%D4.dwg\r\n"  // a GBK name from an archive
        "FILE://localhost/home/u/%E5%9B%BE.dxf\n"
        "file://otherhost/home/u/far.dwg\r\n"
        "https://example.org/x.dwg\r\n"
        "file:///home/u/a%2Fb.dwg\r\n"
        "file:///home/u/nul%00.dwg\r\n"
        "file:///home/u/cut%4\r\n"
        "file:///home/u/last.dwg");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0], L"/home/u/plan A.dwg");
    EXPECT_EQ(WideToUtf8(files[1]), "/home/u/\xB2\xE2\xCA\xD4.dwg");
    EXPECT_EQ(files[2], L"/home/u/图.dxf");
    EXPECT_EQ(files[3], L"/home/u/last.dwg");
}

TEST(UriList, AListPastTheLimitIsRefusedWhole) {
    std::string list = "file:///a.dwg\r\n";
    list.resize(kUriListLimit + 1, '#');
    EXPECT_TRUE(FilesOfUriList(list).empty());
    list.resize(kUriListLimit);
    EXPECT_EQ(FilesOfUriList(list).size(), 1u);
}

}  // namespace
}  // namespace velmora::win32
