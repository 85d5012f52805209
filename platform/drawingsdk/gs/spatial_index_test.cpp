#include "platform/drawingsdk/gs/spatial_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<std::uint32_t> meetingByScan(const std::vector<OdGsBox>& boxes, const OdGsBox& query) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].intersects(query)) out.push_back(i);
    return out;
}

// The boxes inside larger records, as a display list keeps them, and the index over them.
struct Indexed {
    struct Record {
        std::uint64_t id;
        OdGsBox box;
        std::uint32_t more;
    };
    std::vector<Record> records;
    OdGsSpatialIndex index;

    explicit Indexed(const std::vector<OdGsBox>& boxes) {
        for (const OdGsBox& b : boxes) records.push_back({records.size(), b, 7});
        index.build({records.empty() ? nullptr : &records.front().box, sizeof(Record), std::uint32_t(records.size())});
    }
};

// Boxes of every shape a display list holds: lines and dots (no width or height), large and
// small boxes, repeats, and empty boxes, which are never found.
std::vector<OdGsBox> mixedBoxes(std::size_t count, std::mt19937& random) {
    std::uniform_real_distribution<double> at(-500, 500), size(0, 30);
    std::vector<OdGsBox> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = at(random), y = at(random);
        switch (i % 7) {
            case 0: boxes.push_back({x, y, x, y}); break;
            case 1: boxes.push_back({x, y, x + size(random), y}); break;
            case 2: boxes.push_back({}); break;
            case 3: boxes.push_back(i > 7 ? boxes[i - 7] : OdGsBox{x, y, x + 1, y + 1}); break;
            case 4: boxes.push_back({x, y, x + 400, y + size(random)}); break;
            default: boxes.push_back({x, y, x + size(random), y + size(random)}); break;
        }
    }
    return boxes;
}

TEST(GsSpatialIndex, FindsWhatAScanFindsInDrawingOrder) {
    std::mt19937 random(63);
    std::uniform_real_distribution<double> at(-600, 600), size(0, 200);
    for (const std::size_t count : {0u, 1u, 2u, 15u, 16u, 17u, 256u, 257u, 5000u, 70000u}) {
        const std::vector<OdGsBox> boxes = mixedBoxes(count, random);
        const Indexed indexed(boxes);
        const OdGsSpatialIndex& index = indexed.index;
        ASSERT_TRUE(index.built());
        std::vector<OdGsBox> queries = {{-1e9, -1e9, 1e9, 1e9}, {0, 0, 0, 0}, {}};
        // exactly on boxes of the list: edges that only touch count as meeting
        for (std::size_t i = 0; i < count && i < 40; ++i) {
            const OdGsBox& b = boxes[i * 97 % count];
            if (!b.valid()) continue;
            queries.push_back(b);
            queries.push_back({b.maxX, b.maxY, b.maxX + 5, b.maxY + 5});
            queries.push_back({b.minX - 5, b.minY - 5, b.minX, b.minY});
        }
        for (int i = 0; i < 200; ++i) {
            const double x = at(random), y = at(random);
            queries.push_back({x, y, x + size(random), y + size(random) / 8});
        }
        for (const OdGsBox& q : queries)
            ASSERT_EQ(index.query(q), meetingByScan(boxes, q))
                << count << " boxes, query " << q.minX << ' ' << q.minY << ' ' << q.maxX << ' ' << q.maxY;
    }
}

TEST(GsSpatialIndex, BoxesThatShareOneCentreOrLieAtTheEndsOfTheRange) {
    std::vector<OdGsBox> shared;
    for (int i = 0; i < 300; ++i) shared.push_back({-1.0 - i, -2.0 - i, 1.0 + i, 2.0 + i});
    std::vector<OdGsBox> far = {{-1e308, -1e308, 1e308, 1e308}, {1e300, 0, 1.5e300, 1}, {-1e-300, 0, 0, 1e-300}};
    for (int i = 0; i < 40; ++i) far.push_back({-1e307 * i, 1e306, 1e306 * i, 1e307});
    for (const auto* boxes : {&shared, &far}) {
        const Indexed indexed(*boxes);
        for (const OdGsBox& q : {OdGsBox{0, 0, 0, 0}, OdGsBox{150, 150, 151, 151}, OdGsBox{1e300, 0.5, 1.1e300, 0.6},
                                 OdGsBox{-1e308, -1e308, 1e308, 1e308}, OdGsBox{2, 300, 3, 400}})
            EXPECT_EQ(indexed.index.query(q), meetingByScan(*boxes, q));
    }
}

}  // namespace
