#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

TEST(WideTextTest, Utf16LeCarriesSurrogatePairs) {
    const std::wstring text = L"A看\U0001F600";
    const std::string bytes = WideToUtf16Le(text);
    EXPECT_EQ(bytes, std::string("A\0\x0b\x77\x3d\xd8\x00\xde", 8));
    EXPECT_EQ(Utf16LeToWide(bytes.data(), bytes.size()), text);
    const std::string lone(
        "\x3d\xd8"
        "A\0",
        4);
    EXPECT_EQ(Utf16LeToWide(lone.data(), lone.size()), L"\uFFFDA");
}

TEST(WideTextTest, Utf8RoundTripAndInvalidBytes) {
    const std::wstring text = L"VelmoraCAD看图\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWide("a\xff"
                         "b\xe7\x9c"),
              L"a\uFFFDb\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xc0\xaf"), L"\uFFFD\uFFFD");  // overlong form: no valid start to keep
    const std::wstring pairInWideUnits{wchar_t(0xD83D), wchar_t(0xDE00)};
    EXPECT_EQ(WideToUtf8(pairInWideUnits), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace velmora::win32
