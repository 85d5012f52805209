/*
 * Checks the time and duration texts, the formatted message box and the random texts. Results that
 * depend on the clock are matched against patterns or a tolerance, while fixed inputs are compared
 * exactly. The message box test answers the box through a responder, so nobody has to click.
 */
#include "foundation/message_box_format.h"
#include "foundation/random_text.h"
#include "foundation/time_stamp.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <regex>
#include <set>

#include "platform/win32/message_box.h"

namespace {

// regex_match must cover the whole text, so stray characters before or after the stamp fail too.
bool Matches(const std::wstring& text, const wchar_t* pattern) { return std::regex_match(text, std::wregex(pattern)); }

TEST(TimeStamp, Forms) {
    EXPECT_TRUE(Matches(GetDateTime(), LR"(\d{8}#\d\d-\d\d-\d\d)")) << GetDateTime();
    EXPECT_TRUE(Matches(FormatLocalTime(L"%.4d%.2d%.2d %.2d-%.2d-%.2d.%.3d"), LR"(\d{8} \d\d-\d\d-\d\d\.\d{3})"));
    EXPECT_TRUE(Matches(FormatLocalTime(L"%.4d-%.2d-%.2d"), LR"(\d{4}-\d\d-\d\d)"));
    const int64_t value = MakeTime(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatTimeValue(value), L"2024-03-05#14-07-09");
    EXPECT_EQ(MakeTime(2024, 0, 5, 1, 2, 3), MakeTime(2024, 1, 5, 1, 2, 3));
    EXPECT_EQ(MakeTime(2024, 1, 32, 0, 0, 0), MakeTime(2024, 2, 1, 0, 0, 0));
    std::tm local{};
    ASSERT_TRUE(ToLocalTm(value, local));
    EXPECT_EQ(FormatTm(local), L"2024-03-05#14-07-09");
    // The year of this value does not fit the int in std::tm, so the conversion fails and the text
    // is empty.
    EXPECT_EQ(FormatTimeValue(INT64_MAX), L"");
}

TEST(TimeStamp, LocalTimeValue) {
    int64_t value = 0;
    ASSERT_TRUE(GetLocalTimeValue(value, true));
    // The second may change between the two readings, hence the tolerance of 1.
    EXPECT_LE(std::abs(value - Time64()), 1);
}

TEST(MessageBoxFormat, ShowsTheFormattedValueSystemModal) {
    std::wstring shown, caption;
    UINT type = 0;
    // The responder writes to locals by reference, so the previous one has to be back before this
    // test returns.
    auto previous =
        velmora::win32::SetMessageBoxResponder([&](HWND, const std::wstring& t, const std::wstring& c, UINT s) {
            shown = t;
            caption = c;
            type = s;
            return IDOK;
        });
    // 4000000000 is above the signed 32-bit maximum; printed as signed it would come out negative.
    EXPECT_EQ(MessageBoxFormat(nullptr, L"ErrorCode:%u", L"GetLocalTimeValue", MB_OK, 4000000000u), IDOK);
    velmora::win32::SetMessageBoxResponder(previous);
    EXPECT_EQ(shown, L"ErrorCode:4000000000");
    EXPECT_EQ(caption, L"GetLocalTimeValue");
    // MB_OK went in, so the system-modal flag is added by the helper itself.
    EXPECT_EQ(type, MB_SYSTEMMODAL);
}

TEST(TimeStamp, Durations) {
    EXPECT_EQ(FormatDuration(0), L"00-00-00.000");
    EXPECT_EQ(FormatDuration(3599999), L"00-59-59.999");
    EXPECT_EQ(FormatDuration(90061001), L"25-01-01.001");
    // 4294967295 ms is 1193 hours with 167295 ms left, which is 2 minutes and 47.295 seconds. The
    // format's two digits are a minimum, so the hours are not cut.
    EXPECT_EQ(FormatDuration(UINT32_MAX), L"1193-02-47.295");
    EXPECT_EQ(FormatDurationDiff(5000, 2000), L"00-00-03.000");
    EXPECT_EQ(FormatDurationDiff(2000, 5000), L"00-00-03.000");
    EXPECT_EQ(FormatDurationA(1), "00-00-00.001");
    EXPECT_EQ(FormatDurationDiffA(1, 2), "00-00-00.001");
}

TEST(RandomText, AlphabetLengthAndVariety) {
    EXPECT_EQ(RandomAlnumString(0), L"");
    std::set<std::wstring> seen;
    for (int i = 0; i < 20; ++i) {
        const std::wstring text = RandomAlnumString(32);
        ASSERT_EQ(text.size(), 32u);
        for (wchar_t c : text) EXPECT_TRUE(c < 0x80 && std::iswalnum(c)) << int(c);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(RandomAlnumStringA(8).size(), 8u);
    EXPECT_EQ(RandomNumber(1), 0u);
    std::set<uint32_t> raw;
    for (int i = 0; i < 8; ++i) raw.insert(RandomNumber(0));
    // At least 7 of the 8 draws must differ, which tolerates one chance repeat.
    EXPECT_GT(raw.size(), 6u);
}

}  // namespace
