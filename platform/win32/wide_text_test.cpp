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
    const std::wstring text = L"VelmoraCAD看图\U0001F600\uFFFD";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    const std::wstring pairInWideUnits{wchar_t(0xD83D), wchar_t(0xDE00)};
    EXPECT_EQ(WideToUtf8(pairInWideUnits), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(std::wstring{wchar_t(0xD83D), L'a', wchar_t(0xDC41)}),
              "\xEF\xBF\xBD"
              "a\xEF\xBF\xBD");
}

TEST(WideTextTest, BytesThatAreNotUtf8MapBackToThemselvesAndShowReadably) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring wide;
        std::string shown;  // runs valid in code page 936 read as it, other bytes as U+FFFD
    };
    const Case cases[] = {
        {"a GBK file name", "\xb2\xe2\xca\xd4.dwg", L"\xDCB2\xDCE2\xDCCA\xDCD4.dwg", "\xE6\xB5\x8B\xE8\xAF\x95.dwg"},
        // Its first two characters happen to be valid UTF-8 as well: the name still maps back.
        {"a GBK file name partly valid UTF-8", "\xcd\xbc\xd6\xbd\xb2\xe2\xca\xd4.dwg",
         L"\x37C\x5BD\xDCB2\xDCE2\xDCCA\xDCD4.dwg", "\xCD\xBC\xD6\xBD\xE6\xB5\x8B\xE8\xAF\x95.dwg"},
        {"a stray byte and a cut sequence",
         "a\xff"
         "b\xe7\x9c",
         L"a\xDCFF"
         L"b\xDCE7\xDC9C",
         "a\xEF\xBF\xBD"
         "b\xE9\x90\xAA"},
        {"an overlong form", "\xc0\xaf", L"\xDCC0\xDCAF", "\xE8\x9C\xA1"},
        {"UTF-8 beside it", "\xe5\x9b\xbe/\xb2\xe2", L"图/\xDCB2\xDCE2", "\xE5\x9B\xBE/\xE6\xB5\x8B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
        EXPECT_EQ(WideToUtf8(c.wide), c.bytes);
        EXPECT_EQ(WideToDisplayUtf8(c.wide), c.shown);
        // Dropped file lists and stored histories carry names as UTF-16.
        const std::string utf16 = WideToUtf16Le(c.wide);
        EXPECT_EQ(Utf16LeToWide(utf16.data(), utf16.size()), c.wide);
    }
}

}  // namespace
}  // namespace velmora::win32
