#include "platform/drawingsdk/gs/spatial_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr std::uint32_t kNodeSize = 16;
constexpr double kHilbertSide = 65535.0;

// The bits of a 16-bit number spread to the even bits of a 32-bit one.
std::uint32_t spreadBits(std::uint32_t v) {
    v = (v | (v << 8)) & 0x00FF00FFu;
    v = (v | (v << 4)) & 0x0F0F0F0Fu;
    v = (v | (v << 2)) & 0x33333333u;
    return (v | (v << 1)) & 0x55555555u;
}

// Where the cell (x, y) of a 65536 x 65536 grid lies along a Hilbert curve through the grid. The
// quadrant's turn and flip at every scale are worked out for all sixteen bits at once, by prefix
// steps of 1, 2, 4 and 8 bits, instead of one bit at a time.
std::uint32_t hilbertDistance(std::uint32_t x, std::uint32_t y) {
    std::uint32_t a = x ^ y, b = 0xFFFFu ^ a, c = 0xFFFFu ^ (x | y), d = x & (y ^ 0xFFFFu);
    std::uint32_t A = a | (b >> 1), B = (a >> 1) ^ a;
    std::uint32_t C = ((c >> 1) ^ (b & (d >> 1))) ^ c, D = ((a & (c >> 1)) ^ (d >> 1)) ^ d;
    for (const int step : {2, 4}) {
        a = A, b = B, c = C, d = D;
        A = (a & (a >> step)) ^ (b & (b >> step));
        B = (a & (b >> step)) ^ (b & ((a ^ b) >> step));
        C ^= (a & (c >> step)) ^ (b & (d >> step));
        D ^= (b & (c >> step)) ^ ((a ^ b) & (d >> step));
    }
    a = A, b = B, c = C, d = D;
    C ^= (a & (c >> 8)) ^ (b & (d >> 8));
    D ^= (b & (c >> 8)) ^ ((a ^ b) & (d >> 8));
    a = C ^ (C >> 1);
    b = D ^ (D >> 1);
    const std::uint32_t low = x ^ y, high = b | (0xFFFFu ^ (low | a));
    return (spreadBits(high) << 1) | spreadBits(low);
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

void grow(OdGsBox& node, const OdGsBox& b) {
    node.minX = std::min(node.minX, b.minX);
    node.minY = std::min(node.minY, b.minY);
    node.maxX = std::max(node.maxX, b.maxX);
    node.maxY = std::max(node.maxY, b.maxY);
}

// Sorts keyed numbers (the key in the upper half) by key, keeping the order of equal keys: a
// byte of the key at a time, from the lowest.
void sortByKey(std::vector<std::uint64_t>& keyed) {
    std::vector<std::uint64_t> other(keyed.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 257> starts{};
        for (const std::uint64_t v : keyed) ++starts[((v >> shift) & 0xFF) + 1];
        // a byte all keys share leaves the order as it is
        if (std::find(starts.begin() + 1, starts.end(), keyed.size()) != starts.end()) continue;
        for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
        for (const std::uint64_t v : keyed) other[starts[(v >> shift) & 0xFF]++] = v;
        keyed.swap(other);
    }
}

// Puts numbers below `count`, each there once, in ascending order: many of them through a bit
// per number, which costs less than sorting them.
void inDrawingOrder(std::vector<std::uint32_t>& numbers, std::uint32_t count) {
    const std::size_t words = (std::size_t(count) + 63) / 64;
    if (numbers.size() < 64 || numbers.size() < words / 4) {
        std::sort(numbers.begin(), numbers.end());
        return;
    }
    std::vector<std::uint64_t> found(words);
    for (const std::uint32_t n : numbers) found[n / 64] |= std::uint64_t(1) << (n % 64);
    auto out = numbers.begin();
    for (std::size_t w = 0; w < words; ++w)
        for (std::uint64_t bits = found[w]; bits != 0; bits &= bits - 1)
            *out++ = std::uint32_t(w * 64 + std::size_t(std::countr_zero(bits)));
}

}  // namespace

struct OdGsSpatialIndex::Tree {
    OdGsBoxes boxes;
    // the numbers of the valid boxes in the order of the curve: the first level
    std::vector<std::uint32_t> numbers;
    // the levels above it one after another; node j of a level holds nodes (or numbers)
    // j * kNodeSize .. j * kNodeSize + kNodeSize - 1 of the level below
    std::vector<OdGsBox> nodes;
    // where each level above the first begins in `nodes`, and where the last one ends
    std::vector<std::size_t> levels;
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

void OdGsSpatialIndex::build(const OdGsBoxes& boxes) {
    auto tree = std::make_unique<Tree>();
    tree->boxes = boxes;
    OdGsBox centres;
    std::uint32_t indexed = 0;
    for (std::uint32_t i = 0; i < boxes.count; ++i) {
        const OdGsBox& b = boxes[i];
        if (!b.valid()) continue;
        centres.add(centreX(b), centreY(b));
        ++indexed;
    }
    // each box by its centre's place along the curve, then by its number
    std::vector<std::uint64_t> keyed;
    keyed.reserve(indexed);
    const double sx = centres.width() > 0 ? kHilbertSide / centres.width() : 0;
    const double sy = centres.height() > 0 ? kHilbertSide / centres.height() : 0;
    for (std::uint32_t i = 0; i < boxes.count; ++i) {
        const OdGsBox& b = boxes[i];
        if (!b.valid()) continue;
        const std::uint32_t x = gridCell((centreX(b) - centres.minX) * sx);
        const std::uint32_t y = gridCell((centreY(b) - centres.minY) * sy);
        keyed.push_back(std::uint64_t(hilbertDistance(x, y)) << 32 | i);
    }
    sortByKey(keyed);
    tree->numbers.reserve(indexed);
    for (const std::uint64_t v : keyed) tree->numbers.push_back(std::uint32_t(v));

    std::size_t total = 0;
    for (std::size_t n = indexed; n > 1;) total += n = (n + kNodeSize - 1) / kNodeSize;
    tree->nodes.reserve(total);
    tree->levels = {0};
    for (std::uint32_t first = 0; indexed > 1 && first < indexed; first += kNodeSize) {
        OdGsBox& node = tree->nodes.emplace_back();
        for (std::uint32_t k = first; k < std::min(first + kNodeSize, indexed); ++k)
            grow(node, boxes[tree->numbers[k]]);
    }
    tree->levels.push_back(tree->nodes.size());
    while (tree->levels.back() - tree->levels[tree->levels.size() - 2] > 1) {
        const std::size_t begin = tree->levels[tree->levels.size() - 2], end = tree->levels.back();
        for (std::size_t first = begin; first < end; first += kNodeSize) {
            OdGsBox node;
            for (std::size_t k = first; k < std::min<std::size_t>(first + kNodeSize, end); ++k)
                grow(node, tree->nodes[k]);
            tree->nodes.push_back(node);
        }
        tree->levels.push_back(tree->nodes.size());
    }
    tree_ = std::move(tree);
}

bool OdGsSpatialIndex::built() const { return tree_ != nullptr; }

std::vector<std::uint32_t> OdGsSpatialIndex::query(const OdGsBox& box) const {
    std::vector<std::uint32_t> out;
    if (!tree_ || !box.valid() || tree_->numbers.empty()) return out;
    const Tree& tree = *tree_;
    if (tree.numbers.size() == 1) {
        if (meets(tree.boxes[tree.numbers[0]], box)) out.push_back(tree.numbers[0]);
        return out;
    }
    const std::vector<std::size_t>& levels = tree.levels;
    const std::size_t top = levels.size() - 2;
    if (!meets(tree.nodes[levels[top]], box)) return out;
    // nodes still to look into, by level (0 the lowest of `nodes`) and place in it
    std::vector<std::pair<std::size_t, std::size_t>> open{{top, 0}};
    while (!open.empty()) {
        const auto [level, node] = open.back();
        open.pop_back();
        if (level == 0) {
            const std::size_t first = node * kNodeSize, last = std::min(first + kNodeSize, tree.numbers.size());
            for (std::size_t k = first; k < last; ++k)
                if (meets(tree.boxes[tree.numbers[k]], box)) out.push_back(tree.numbers[k]);
            continue;
        }
        const std::size_t below = levels[level - 1], belowEnd = levels[level];
        const std::size_t first = below + node * kNodeSize, last = std::min(first + kNodeSize, belowEnd);
        for (std::size_t k = first; k < last; ++k)
            if (meets(tree.nodes[k], box)) open.emplace_back(level - 1, k - below);
    }
    inDrawingOrder(out, tree.boxes.count);
    return out;
}
