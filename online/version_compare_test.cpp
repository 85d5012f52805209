/*
 * Checks CompareVersions on a table of pairs with the exact sign expected.
 */
#include "online/version_compare.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionCompareTest, ComparesEachPartByItsNumber) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    // Includes missing parts, leading zeros, empty versions, a number too long for 64 bits and
    // letters, where 1.10a beats 1.9z because the number decides first.
    const Case cases[] = {
        {L"1.10", L"1.9", 1},          {L"1.9", L"1.10", -1},      {L"1.2.0", L"1.2", 0},
        {L"1.2.0.1", L"1.2", 1},       {L"2.0", L"10.0", -1},      {L"1.02", L"1.2", 0},
        {L"3.0.0.100", L"3.0.0.99", 1}, {L"", L"0", 0},             {L"", L"1.0", -1},
        {L"1.0.0", L"1.0.0", 0},       {L"99999999999999999999.1", L"9.1", 1},
        {L"1.2b", L"1.2a", 1},         {L"1.10a", L"1.9z", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.order) << c.a << L" vs " << c.b;
}

}  // namespace
