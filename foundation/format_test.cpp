#include "foundation/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

namespace {

TEST(FormatWString, WindowsDialect) {
    const wchar_t* wide = L"宽";
    std::string narrow = "\xE7\xAA\x84";  // 窄 in UTF-8
    EXPECT_EQ(FormatWString(L"%d-%s", 5, L"x"), L"5-x");
    EXPECT_EQ(FormatWString(L"[%s|%S|%hs|%ls|%ws]", wide, narrow.c_str(), narrow, wide, wide), L"[宽|窄|窄|宽|宽]");
    EXPECT_EQ(FormatWString(L"%I64i %I64d %I64u", int64_t{-5000000000}, int64_t{1} << 40, UINT64_MAX),
              L"-5000000000 1099511627776 18446744073709551615");
    EXPECT_EQ(FormatWString(L"%Iu %Id %zu", size_t{1} << 33, ptrdiff_t{-3}, size_t{7}), L"8589934592 -3 7");
    EXPECT_EQ(FormatWString(L"%I32d %ld %lu", -1, 7L, 8UL), L"-1 7 8");
    EXPECT_EQ(FormatWString(L"%5d|%-5d|%05d|%+d|%x|%X|%#o", 42, 42, 42, 42, 255, 255u, 8),
              L"   42|42   |00042|+42|ff|FF|010");
    EXPECT_EQ(FormatWString(L"%.3s|%6s|%-6s|%*d|%-*d|%.*f", L"abcdef", L"ab", L"ab", 4, 1, 4, 1, 2, 3.14159),
              L"abc|    ab|ab    |   1|1   |3.14");
    EXPECT_EQ(FormatWString(L"%c%c%C", L'中', 'a', 'b'), L"中ab");
    EXPECT_EQ(FormatWString(L"%2$s %1$s", L"world", L"hello"), L"hello world");
    EXPECT_EQ(FormatWString(L"%u", -1), L"4294967295");
    EXPECT_EQ(FormatWString(L"%hd %hhu", 70000, 257), L"4464 1");
    EXPECT_EQ(FormatWString(L"%.2d-%.2d-%.2d.%.3d", 1, 2, 3, 4), L"01-02-03.004");
    EXPECT_EQ(FormatWString(L"100%% %s", std::wstring(L"done")), L"100% done");
    EXPECT_EQ(FormatWString(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
}

TEST(FormatWString, WithoutArgumentsTheFormatIsTheText) {
    EXPECT_EQ(FormatWString(L"100% %s"), L"100% %s");
    EXPECT_EQ(FormatWString(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(FormatWString, UnusableFormatsGiveEmptyText) {
    int written = 0;
    EXPECT_EQ(FormatWString(L"%s", 5), L"");             // number for a text
    EXPECT_EQ(FormatWString(L"%d", L"x"), L"");          // text for a number
    EXPECT_EQ(FormatWString(L"%d %d", 1), L"");          // missing argument
    EXPECT_EQ(FormatWString(L"%n", &written), L"");      // never writes through an argument
    EXPECT_EQ(FormatWString(L"%d %", 1), L"");           // dangling percent sign
    EXPECT_EQ(FormatWString(L"%1$d %d", 1, 2), L"");     // positional mixed with sequential
    EXPECT_EQ(FormatWString(L"%y", 1), L"");             // unknown conversion
    EXPECT_EQ(FormatWString(L"%99999999999d", 1), L"");  // width overflow
    EXPECT_EQ(written, 0);
}

TEST(FormatWString, NumbersUseTheClassicLocaleWhateverIsSet) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
    EXPECT_EQ(FormatWString(L"%.1f", 2.5), L"2.5");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(FormatString, NarrowFormats) {
    EXPECT_EQ(FormatString("Err:%d,%s,%s", 2, "name", "RegQueryValueExW"), "Err:2,name,RegQueryValueExW");
    EXPECT_EQ(FormatString("%S|%ls|%s", L"中", L"中", "x"), "\xE4\xB8\xAD|\xE4\xB8\xAD|x");
    EXPECT_EQ(FormatString("%I64d", int64_t{-1}), "-1");
    EXPECT_EQ(FormatString("%s", 3.0), "");
}

TEST(IntToWString, DecimalDigits) {
    EXPECT_EQ(IntToWString(-12), L"-12");
    EXPECT_EQ(IntToWString(1234567), L"1234567");
    EXPECT_EQ(IntToWString(INT32_MIN), L"-2147483648");
}

}  // namespace
