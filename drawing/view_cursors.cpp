#include "drawing/view_cursors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 32;

// A stroke of the hand's outline: a segment thickened by a radius.
struct Capsule {
    double x0, y0, x1, y1, radius;
};

double Distance(const Capsule& c, double x, double y) {
    const double dx = c.x1 - c.x0, dy = c.y1 - c.y0;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((x - c.x0) * dx + (y - c.y0) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (c.x0 + t * dx), y - (c.y0 + t * dy)) - c.radius;
}

// White inside the shapes, a black rim one pixel wide around them, transparent elsewhere.
HCURSOR MakeHand(const std::vector<Capsule>& shapes, POINT hot_spot) {
    std::vector<std::uint32_t> argb(kSide * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            double d = 1e9;
            for (const auto& shape : shapes) d = std::min(d, Distance(shape, x + 0.5, y + 0.5));
            if (d < -1.0)
                argb[y * kSide + x] = 0xFFFFFFFF;
            else if (d < 0.5)
                argb[y * kSide + x] = 0xFF000000;
        }
    return velmora::win32::CreateImageCursor(kSide, kSide, hot_spot, argb);
}

HCURSOR OpenHand() {
    return MakeHand({{8, 13, 8, 5, 2.6},
                     {13, 12, 13, 3, 2.6},
                     {18, 12, 18, 4, 2.6},
                     {23, 14, 23, 8, 2.4},
                     {4, 24, 2, 17, 2.4},
                     {11, 21, 19, 21, 7.5}},
                    POINT{6, 3});
}

HCURSOR ClosedHand() {
    return MakeHand({{8, 11, 8, 9, 2.8},
                     {13, 10, 13, 8, 2.8},
                     {18, 10, 18, 8, 2.8},
                     {23, 12, 23, 10, 2.6},
                     {5, 20, 4, 16, 2.4},
                     {12, 19, 19, 19, 7.5}},
                    POINT{5, 1});
}

}  // namespace

HCURSOR LoadViewCursor(const std::wstring& name) {
    if (name == L"arrow") return LoadCursorW(nullptr, IDC_ARROW);
    if (name == L"oda_drag_hold") {
        static const HCURSOR hold = ClosedHand();
        return hold;
    }
    if (name == L"oda_drag_release") {
        static const HCURSOR release = OpenHand();
        return release;
    }
    return nullptr;
}
