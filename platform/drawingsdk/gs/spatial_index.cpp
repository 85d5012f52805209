#include "platform/drawingsdk/gs/spatial_index.h"

#include <algorithm>
#include <cmath>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, std::uint32_t>;

struct OdGsSpatialIndex::Tree {
    bgi::rtree<Value, bgi::quadratic<16>> rtree;
};

void OdGsBox::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

void OdGsBox::add(const OdGsBox& b) {
    if (!b.valid()) return;
    add(b.minX, b.minY);
    add(b.maxX, b.maxY);
}

OdGsSpatialIndex::OdGsSpatialIndex() = default;
OdGsSpatialIndex::~OdGsSpatialIndex() = default;
OdGsSpatialIndex::OdGsSpatialIndex(OdGsSpatialIndex&&) noexcept = default;
OdGsSpatialIndex& OdGsSpatialIndex::operator=(OdGsSpatialIndex&&) noexcept = default;

void OdGsSpatialIndex::build(std::uint32_t count, const std::function<const OdGsBox&(std::uint32_t)>& boxOf) {
    std::vector<Value> values;
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const OdGsBox& b = boxOf(i);
        if (b.valid()) values.emplace_back(Box(Point(b.minX, b.minY), Point(b.maxX, b.maxY)), i);
    }
    tree_ = std::make_unique<Tree>();
    tree_->rtree = bgi::rtree<Value, bgi::quadratic<16>>(values.begin(), values.end());  // packing build
}

bool OdGsSpatialIndex::built() const { return tree_ != nullptr; }

std::vector<std::uint32_t> OdGsSpatialIndex::query(const OdGsBox& box) const {
    std::vector<std::uint32_t> out;
    if (!tree_ || !box.valid()) return out;
    const Box q(Point(box.minX, box.minY), Point(box.maxX, box.maxY));
    tree_->rtree.query(bgi::intersects(q),
                       boost::make_function_output_iterator([&](const Value& v) { out.push_back(v.second); }));
    std::sort(out.begin(), out.end());
    return out;
}
