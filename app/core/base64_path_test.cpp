#include "app/core/base64_path.h"

#include <gtest/gtest.h>

namespace {

// The encoded texts were made independently (Python's base64 of the UTF-16LE bytes).
TEST(DecodeBase64WTest, DecodesUtf16PathsAndRefusesWhatIsNotBase64) {
    const struct {
        const wchar_t* base64;
        std::wstring path;
    } cases[] = {
        {L"LwBoAG8AbQBlAC8ATmcOZi8A/la4fi8Ac15il/5WIAAxAC4AZAB3AGcA", L"/home/李明/图纸/平面图 1.dwg"},
        {L"LwBhAC8APdgA3i4AZAB3AGcA", L"/a/\U0001F600.dwg"},  // a surrogate pair
        {L"QQBC", L"A"},                                      // three bytes: the odd last one is dropped
        {L"@@@", L""},
        {L"QQB", L""},  // cut short
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeBase64W(c.base64), c.path) << c.base64;
}

TEST(DecodeHandOffLinesTest, EveryLineIsOnePathWhateverItsEnding) {
    EXPECT_EQ(DecodeHandOffLines("LwBhAC8APdgA3i4AZAB3AGcA\r\nQQB\n\nQQBC"),
              (std::vector<std::wstring>{L"/a/\U0001F600.dwg", L"", L"", L"A"}));
    EXPECT_EQ(DecodeHandOffLines("QQBC\n"), (std::vector<std::wstring>{L"A"}));
    EXPECT_TRUE(DecodeHandOffLines("").empty());
}

}  // namespace
