#include "foundation/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(NaturalOrder, ListsNamesAsAFileManagerDoes) {
    const std::vector<std::vector<std::wstring>> lists = {
        {L"f1.dwg", L"f2.dwg", L"f10.dwg", L"f100.dwg"},
        {L"Plan.dwg", L"plan2.dwg", L"PLAN10.dwg", L"plans.dwg"},
        {L"a07.dxf", L"a7b.dxf", L"a8.dxf"},
        {L"层1.dwg", L"层2.dwg", L"层12.dwg"},
        {L"x18446744073709551616.dwg", L"x18446744073709551617.dwg", L"x99999999999999999999999.dwg"},
    };
    for (const auto& expected : lists) {
        std::vector<std::wstring> names(expected.rbegin(), expected.rend());
        std::sort(names.begin(), names.end(), NaturalLess);
        EXPECT_EQ(names, expected);
    }
    // A strict order: equal names are not less, names that differ only in case or zeros are
    // ordered one way.
    EXPECT_FALSE(NaturalLess(L"a1", L"a1"));
    EXPECT_NE(NaturalLess(L"a01", L"a1"), NaturalLess(L"a1", L"a01"));
    EXPECT_NE(NaturalLess(L"A", L"a"), NaturalLess(L"a", L"A"));
}

}  // namespace
