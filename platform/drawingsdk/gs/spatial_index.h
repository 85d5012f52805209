#pragma once
// Boxes and the R-tree over them that lets painting and picking skip what is out of view.

#include <cstdint>
#include <memory>
#include <vector>

// Axis-aligned box in a display list's coordinates; empty until something is added.
struct OdGsBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool valid() const { return minX <= maxX && minY <= maxY; }
    void add(double x, double y);
    void add(const OdGsBox& b);
    bool intersects(const OdGsBox& b) const {
        return valid() && b.valid() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY && b.minY <= maxY;
    }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Boxes kept in an array of larger records: `count` of them, `stride` bytes apart from `first`.
struct OdGsBoxes {
    const OdGsBox* first = nullptr;
    std::size_t stride = sizeof(OdGsBox);
    std::uint32_t count = 0;
    const OdGsBox& operator[](std::uint32_t i) const {
        return *reinterpret_cast<const OdGsBox*>(reinterpret_cast<const char*>(first) + std::size_t(i) * stride);
    }
};

// Packed R-tree over the entity boxes of one display list, for culling and picking: the boxes'
// numbers sorted along a Hilbert curve through their centres, grouped sixteen to a node, level by
// level. It reads the boxes where they are: they must stay there, unchanged, while it is used.
class OdGsSpatialIndex {
public:
    OdGsSpatialIndex();
    ~OdGsSpatialIndex();
    OdGsSpatialIndex(OdGsSpatialIndex&&) noexcept;
    OdGsSpatialIndex& operator=(OdGsSpatialIndex&&) noexcept;

    // Indexes the boxes by their numbers; invalid boxes are left out.
    void build(const OdGsBoxes& boxes);
    bool built() const;
    // Numbers of the boxes that meet the query box, in ascending order (drawing order).
    std::vector<std::uint32_t> query(const OdGsBox& box) const;

private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};
