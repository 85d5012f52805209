#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawingsdk/ge/ge_curves.h"

namespace {

TEST(GeBulgeArea, StraightAndBentSidesCount) {
    const double pi = std::acos(-1.0);
    const std::vector<OdGePoint2d> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<OdGePoint2d> clockwise{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    struct Case {
        const char* what;
        std::vector<OdGePoint2d> points;
        std::vector<double> bulges;
        bool closed;
        double area;
    } cases[] = {
        {"square", square, {}, true, 4},
        {"clockwise square", clockwise, {}, true, 4},
        {"half circle out of the right side", square, {0, 1, 0, 0}, true, 4 + pi / 2},
        {"half circle into the right side", square, {0, -1, 0, 0}, true, 4 - pi / 2},
        {"quarter bulge", square, {0, std::tan(pi / 8), 0, 0}, true, 4 + (2 * (pi / 2) - 2) / 2},
        {"bent closing side of a closed polyline", square, {0, 0, 0, 1}, true, 4 + pi / 2},
        {"an open polyline closes straight", square, {0, 0, 0, 1}, false, 4},
        {"half disc from two points", {{0, 0}, {2, 0}}, {1, 0}, true, pi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(odgeBulgePolylineArea(c.points, c.bulges, c.closed), c.area, 1e-12) << c.what;
}

}  // namespace
