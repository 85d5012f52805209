#include "foundation/text_conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const std::wstring kChinese = L"中文路径\x20AC";  // includes the euro sign of code page 936
const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE8\xB7\xAF\xE5\xBE\x84\xE2\x82\xAC";
const std::string kChineseGbk = "\xD6\xD0\xCE\xC4\xC2\xB7\xBE\xB6\x80";

TEST(TextConversion, RoundTripsChineseInEveryDirection) {
    EXPECT_EQ(CvtWToUtf8(kChinese), kChineseUtf8);
    EXPECT_EQ(CvtUtf8ToW(kChineseUtf8), kChinese);
    EXPECT_EQ(W2Acsi(kChinese), kChineseGbk);
    EXPECT_EQ(Acsi2W(kChineseGbk), kChinese);
    EXPECT_EQ(CvtUtf8ToAcsi(kChineseUtf8), kChineseGbk);
    EXPECT_EQ(CvtAcsiToUtf8(kChineseGbk), kChineseUtf8);
    EXPECT_EQ(Oem2W(kChineseGbk.c_str()), kChinese);
    EXPECT_EQ(Utf16LeToW(WToUtf16Le(kChinese)), kChinese);
}

TEST(TextConversion, EmptyTextSucceedsEverywhere) {
    std::wstring wide = L"old";
    std::string narrow = "old";
    EXPECT_TRUE(Utf82Unicode("", wide));
    EXPECT_EQ(wide, L"");
    EXPECT_TRUE(Unicode2Utf8(L"", narrow));
    EXPECT_EQ(narrow, "");
    wide = L"old";
    EXPECT_TRUE(Acsi2WideByte("", wide));
    EXPECT_EQ(wide, L"");
    narrow = "old";
    EXPECT_TRUE(WideByte2Acsi(L"", narrow));
    EXPECT_EQ(narrow, "");
}

TEST(TextConversion, StopsAtEmbeddedNul) {
    EXPECT_EQ(CvtWToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(CvtUtf8ToW(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(W2Acsi(std::wstring(L"中\0x", 3)), "\xD6\xD0");
}

TEST(TextConversion, InvalidUtf8BytesAreKeptAsEscapesWithoutOverrun) {
    struct Case {
        std::string in;
        std::wstring out;  // each byte that does not decode as U+DC80..U+DCFF
    };
    const Case cases[] = {
        {"a\x80"
         "b",
         L"a\xDC80"
         "b"},                             // stray continuation byte
        {"\xE4\xB8", L"\xDCE4\xDCB8"},  // truncated at the end of the buffer
        {"\xE4\xB8"
         "x",
         L"\xDCE4\xDCB8"
         "x"},                                                     // truncated before an ASCII byte
        {"\xC0\xAF", L"\xDCC0\xDCAF"},                            // overlong form
        {"\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},                 // encoded surrogate
        {"\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},      // above U+10FFFF
        {"\xF0\x9F\x98\x80", L"\x1F600"},                          // four-byte form
        {"\xEF\xBF\xBD", L"\xFFFD"},                               // a replacement character itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CvtUtf8ToW(c.in), c.out) << c.in;
        EXPECT_EQ(CvtWToUtf8(c.out), c.in);
        // Only a view of the first bytes: nothing behind it may be read.
        EXPECT_EQ(CvtUtf8ToW(std::string_view(c.in).substr(0, 1)).size(), 1u);
    }
}

TEST(TextConversion, SurrogatesAtUtf16AndUtf8Boundaries) {
    EXPECT_EQ(WToUtf16(L"\x1F600"), u"\xD83D\xDE00");
    EXPECT_EQ(Utf16ToW(u"\xD83D\xDE00"), L"\x1F600");
    EXPECT_EQ(Utf16ToW(u"a\xD83D"
                       "b\xDE00"),
              L"a\xFFFD"
              "b\xFFFD");
    EXPECT_EQ(WToUtf16Le(L"A\x1F600"), std::string("A\0\x3D\xD8\x00\xDE", 6));
    EXPECT_EQ(Utf16LeToW(std::string("A\0B", 3)), L"A\xFFFD");
    // A pair stored as two wide units is joined; a lone one is replaced.
    EXPECT_EQ(CvtWToUtf8(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(CvtWToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(CvtWToUtf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(TextConversion, CodePageSubstitutesWhatItCannotHold) {
    EXPECT_EQ(W2Acsi(L"a\x1F600"
                     "b"),
              "a?b");
    EXPECT_EQ(Acsi2W("a\xFF"
                     "b"),
              L"a\xFFFD"
              "b");
    EXPECT_EQ(Acsi2W("a\xD6"), L"a\xFFFD");  // lead byte at the end of the buffer
}

TEST(TextConversion, ExceptionTexts) {
    EXPECT_EQ(ExceptionWhatUtf8ToW(std::runtime_error(kChineseUtf8)), kChinese);
    EXPECT_EQ(ExceptionWhatAcsiToW(std::runtime_error(kChineseGbk)), kChinese);
}

}  // namespace
