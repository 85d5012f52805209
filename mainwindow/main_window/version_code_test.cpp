#include "mainwindow/main_window/version_code.h"

#include <gtest/gtest.h>

namespace {

// Whether the bottom bar offers the update: the server's latest version against this build's.
TEST(UpdateButton, ShowsOnlyForANumericallyNewerVersion) {
    struct Case {
        const wchar_t* latest;
        bool shown;
    };
    const Case cases[] = {
        {L"235", false},   {L"236", true},   {L"300", true},  {L"2350", true},
        {L"3", false},     {L"24", false},   {L"0235", false}, {L"1000", true},
        {L"", false},      {L"v236", false}, {L"23a", false},  {L"2..3", false},
        {L"99999999999999999999", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.latest, kVersionCode), c.shown) << "latest \"" << testing::PrintToString(c.latest)
                                                                  << "\"";
    }
}

TEST(UpdateButton, DottedVersionsCompareByParts) {
    EXPECT_TRUE(IsNewerVersion(L"2.3.10", L"2.3.5"));
    EXPECT_TRUE(IsNewerVersion(L"2.4", L"2.3.5"));
    EXPECT_FALSE(IsNewerVersion(L"2.3", L"2.3.5"));
    EXPECT_FALSE(IsNewerVersion(L"2.3.5.0", L"2.3.5"));
    EXPECT_TRUE(IsNewerVersion(L"2.3.5.1", L"2.3.5"));
    EXPECT_FALSE(IsNewerVersion(L"10.0", L"10."));
}

}  // namespace
