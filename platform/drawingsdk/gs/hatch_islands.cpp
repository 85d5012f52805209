#include "platform/drawingsdk/gs/hatch_islands.h"

namespace {

// Even-odd test of a point against a closed polygon.
bool inside(const OdGePoint2d& p, const std::vector<OdGePoint2d>& polygon) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const OdGePoint2d &a = polygon[i], &b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// How many of the loops (other than the one at `self`) hold the point.
int holding(const OdGePoint2d& p, const std::vector<const OdGsHatchBoundary*>& loops, const OdGsHatchBoundary* self) {
    int n = 0;
    for (const OdGsHatchBoundary* loop : loops)
        if (loop != self && inside(p, loop->points)) ++n;
    return n;
}

}  // namespace

std::vector<std::vector<OdGePoint2d>> odgsLoopsBoundingFill(const std::vector<OdGsHatchBoundary>& loops,
                                                            OdGsIslandStyle style) {
    std::vector<const OdGsHatchBoundary*> areas;
    for (const auto& loop : loops)
        if (!loop.textBox && !loop.points.empty()) areas.push_back(&loop);
    // a loop's depth: how many loops it lies in (loops do not cross one another)
    const int deepest = style == OdGsIslandStyle::kIgnore ? 0 : style == OdGsIslandStyle::kOuter ? 1 : -1;
    std::vector<const OdGsHatchBoundary*> kept;
    for (const OdGsHatchBoundary* loop : areas)
        if (deepest < 0 || holding(loop->points.front(), areas, loop) <= deepest) kept.push_back(loop);
    std::vector<std::vector<OdGePoint2d>> out;
    for (const OdGsHatchBoundary* loop : kept) out.push_back(loop->points);
    for (const auto& loop : loops)
        if (loop.textBox && !loop.points.empty() && holding(loop.points.front(), kept, nullptr) % 2 == 1)
            out.push_back(loop.points);
    return out;
}
