#include <gtest/gtest.h>

#include "mainwindow/viewer_page/mdl_funtion.h"

namespace {

TEST(ScaleFromLengths, TurnsTheMeasuredAndRealLengthIntoTheMeasureTextScale) {
    const struct {
        double measured, real;
        std::pair<int, int> scale;
    } cases[] = {
        {2.5, 10, {4, 1}},       // ratio 4
        {2.5, 7, {3, 1}},        // 2.8 rounds half up
        {2.5, 6.25, {3, 1}},     // 2.5 rounds up
        {4, 3, {1, 1}},          // 0.75
        {2.5, 2.5, {1, 1}},      // unchanged length
        {2.5, 0, {1, 1}},        // empty, zero, negative: 1 : 1
        {2.5, -4, {1, 1}},
        {2.5, 1e-9, {1, 1}},
        {1, 0.5, {1, 1}},        // nearest power of ten below 1:1
        {100, 1, {1, 100}},      // 0.01
        {100, 2, {1, 100}},      // 0.02: 1/100 is nearer than 1/10
        {100, 20, {1, 10}},      // 0.2
        {1000000, 1, {1, 10000}},  // no finer than 1 : 10000
        {0, 5, {1, 1}},          // nothing measured
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMdlFuntion::ScaleFromLengths(c.measured, c.real), c.scale) << c.measured << " -> " << c.real;
}

}  // namespace
