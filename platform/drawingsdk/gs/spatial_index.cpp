#include "platform/drawingsdk/gs/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kNodeSize = 16;
constexpr double kHilbertSide = 65535.0;

// Where the cell (x, y) of a 65536 x 65536 grid lies along a Hilbert curve through the grid.
std::uint32_t hilbertDistance(std::uint32_t x, std::uint32_t y) {
    std::uint32_t d = 0;
    for (std::uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        d += s * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = 0xFFFFu - x;
                y = 0xFFFFu - y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

// The grid column or row of a coordinate already scaled to the grid; outside (or not a number)
// it is the nearest edge's.
std::uint32_t gridCell(double v) { return v >= 0 ? (v < kHilbertSide ? std::uint32_t(v) : 0xFFFFu) : 0; }

// Halves first: boxes near the ends of the doubles' range stay finite.
double centreX(const OdGsBox& b) { return b.minX / 2 + b.maxX / 2; }
double centreY(const OdGsBox& b) { return b.minY / 2 + b.maxY / 2; }

bool meets(const OdGsBox& a, const OdGsBox& q) {
    return a.minX <= q.maxX && q.minX <= a.maxX && a.minY <= q.maxY && q.minY <= a.maxY;
}

}  // namespace

struct OdGsSpatialIndex::Tree {
    // every level's boxes one after another, the boxes indexed first; node j of a level holds
    // the nodes j * kNodeSize .. j * kNodeSize + kNodeSize - 1 of the level below
    std::vector<OdGsBox> boxes;
    // where each level begins in `boxes`, and where the last one ends
    std::vector<std::size_t> levels;
    // the number of each box of the first level
    std::vector<std::uint32_t> numbers;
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
    auto tree = std::make_unique<Tree>();
    OdGsBox centres;
    std::uint32_t indexed = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const OdGsBox& b = boxOf(i);
        if (!b.valid()) continue;
        centres.add(centreX(b), centreY(b));
        ++indexed;
    }
    // each box by its centre's place along the curve, then by its number
    std::vector<std::uint64_t> order;
    order.reserve(indexed);
    const double sx = centres.width() > 0 ? kHilbertSide / centres.width() : 0;
    const double sy = centres.height() > 0 ? kHilbertSide / centres.height() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const OdGsBox& b = boxOf(i);
        if (!b.valid()) continue;
        const std::uint32_t x = gridCell((centreX(b) - centres.minX) * sx);
        const std::uint32_t y = gridCell((centreY(b) - centres.minY) * sy);
        order.push_back(std::uint64_t(hilbertDistance(x, y)) << 32 | i);
    }
    std::sort(order.begin(), order.end());

    std::size_t total = indexed;
    for (std::size_t n = indexed; n > 1;) total += n = (n + kNodeSize - 1) / kNodeSize;
    tree->boxes.resize(total);
    tree->numbers.resize(indexed);
    for (std::uint32_t k = 0; k < indexed; ++k) {
        tree->numbers[k] = std::uint32_t(order[k]);
        tree->boxes[k] = boxOf(tree->numbers[k]);
    }
    tree->levels = {0, indexed};
    while (tree->levels.back() - tree->levels[tree->levels.size() - 2] > 1) {
        const std::size_t begin = tree->levels[tree->levels.size() - 2], end = tree->levels.back();
        std::size_t at = end;
        for (std::size_t first = begin; first < end; first += kNodeSize) {
            OdGsBox& node = tree->boxes[at++];
            for (std::size_t k = first; k < std::min(first + kNodeSize, end); ++k) {
                const OdGsBox& b = tree->boxes[k];
                node.minX = std::min(node.minX, b.minX);
                node.minY = std::min(node.minY, b.minY);
                node.maxX = std::max(node.maxX, b.maxX);
                node.maxY = std::max(node.maxY, b.maxY);
            }
        }
        tree->levels.push_back(at);
    }
    tree_ = std::move(tree);
}

bool OdGsSpatialIndex::built() const { return tree_ != nullptr; }

std::vector<std::uint32_t> OdGsSpatialIndex::query(const OdGsBox& box) const {
    std::vector<std::uint32_t> out;
    if (!tree_ || !box.valid() || tree_->numbers.empty()) return out;
    const std::vector<std::size_t>& levels = tree_->levels;
    const OdGsBox* boxes = tree_->boxes.data();
    const std::size_t top = levels.size() - 2;
    if (!meets(boxes[levels[top]], box)) return out;
    if (top == 0) return {tree_->numbers[0]};
    // nodes still to look into, by level and place in it
    std::vector<std::pair<std::size_t, std::size_t>> open{{top, 0}};
    while (!open.empty()) {
        const auto [level, node] = open.back();
        open.pop_back();
        const std::size_t below = levels[level - 1], belowEnd = levels[level];
        const std::size_t first = below + node * kNodeSize, last = std::min(first + kNodeSize, belowEnd);
        for (std::size_t k = first; k < last; ++k) {
            if (!meets(boxes[k], box)) continue;
            if (level == 1)
                out.push_back(tree_->numbers[k]);
            else
                open.emplace_back(level - 1, k - below);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}
