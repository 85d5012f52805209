/*
 * Runs one table of byte sequences through both the decoder and the validator, so that the two
 * cannot drift apart, then checks what the encoder writes for values that are no characters.
 */
#include "platform/drawingsdk/rx/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::wstring wide;  // U+FFFD for each byte that does not decode
    bool valid;
};

// A failed decode skips one byte, not the whole sequence: in E0 80 AF the lead is rejected as
// overlong, then 80 and AF are each rejected as leads, which makes three replacements.
const Utf8Case kCases[] = {
    {"ascii", "Layer 0", L"Layer 0", true},
    {"two to four bytes", "\xC3\x84\xE5\x9B\xBE\xF0\x9F\x98\x80", L"\u00C4\u56FE\U0001F600", true},
    {"ascii around others", "Ebene \xC3\x84 und \xE5\x9B\xBE.", L"Ebene \u00C4 und \u56FE.", true},
    {"overlong slash", "a\xC0\xAF", L"a\uFFFD\uFFFD", false},
    {"overlong three bytes", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD", false},
    {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"cut short", "x\xE5\x9B", L"x\uFFFD\uFFFD", false},
    {"stray continuation", "\x80z", L"\uFFFDz", false},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
};

TEST(Utf8, DecodesAndValidatesByTheSameRules) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(odUtf8ToWide(c.bytes), c.wide);
        EXPECT_EQ(odIsValidUtf8(c.bytes), c.valid);
        // Invalid input cannot make the round trip, since its replacements are written as EF BF BD
        // and not as the original bytes.
        if (c.valid) {
            EXPECT_EQ(odWideToUtf8(c.wide), c.bytes);
        }
    }
}

TEST(Utf8, WhatIsNoCharacterIsWrittenAsReplacement) {
    std::string out;
    for (char32_t ch : {char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)}) odAppendUtf8(out, ch);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // As a char32_t, -1 is 0xFFFFFFFF and so beyond U+10FFFF.
    EXPECT_EQ(odWideToUtf8(std::wstring{L'a', static_cast<wchar_t>(-1)}), "a\xEF\xBF\xBD");
}

}  // namespace
