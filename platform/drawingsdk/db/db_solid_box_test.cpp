/*
 * Tests boxes made by OdDb3dSolid: their extents after a move, the refusal of bad sizes and
 * transforms, the modeler records behind them and the text form of those records. The record test
 * follows links by index and position within a record, so it depends on the layout modelerData
 * gives. Each test creates its own solids, and no state passes between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/drawingsdk/db/db_modeler_geometry.h"

namespace {

const double kPi = std::acos(-1.0);

// Uses EXPECT because a fatal ASSERT is only allowed in functions returning void.
OdGeExtents3d extentsOf(const OdDb3dSolid& solid) {
    OdGeExtents3d e;
    EXPECT_EQ(solid.getGeomExtents(e), eOk);
    return e;
}

void expectNear(const OdGePoint3d& a, const OdGePoint3d& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(SolidBox, CornersGiveACentredThinBoxMovedToTheirMidpoint) {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    ASSERT_EQ(solid->createBox(10, 4, 0.001), eOk);
    // The box is created about the origin, so corners (0, 0) and (10, 4) need a move to their
    // midpoint (5, 2).
    ASSERT_EQ(solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 2, 0))), eOk);
    const OdGeExtents3d e = extentsOf(*solid);
    // Half of the 0.001 height lies on each side of z = 0.
    expectNear(e.minPoint(), OdGePoint3d(0, 0, -0.0005));
    expectNear(e.maxPoint(), OdGePoint3d(10, 4, 0.0005));
    ASSERT_NE(solid->box(), nullptr);
    EXPECT_EQ(OdDbBoxBrep::edges().size(), 12u);
}

TEST(SolidBox, ShapesThatAreNoBoxAreRefusedAndLeaveTheSolidAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    // Covers a zero, a negative, a NaN and an infinite size, each in a triple whose other sizes
    // are valid.
    for (auto [x, y, z] : {std::tuple{0.0, 1.0, 1.0}, {1.0, -2.0, 1.0}, {1.0, 1.0, nan}, {inf, 1.0, 1.0}})
        EXPECT_EQ(solid->createBox(x, y, z), eInvalidInput) << x << " " << y << " " << z;
    EXPECT_EQ(solid->box(), nullptr);
    // A solid read from a file keeps its data as read: it cannot be moved.
    EXPECT_EQ(solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eNotApplicable);

    ASSERT_EQ(solid->createBox(2, 2, 2), eOk);
    // A zero factor in y would flatten the box, so the transform is refused.
    EXPECT_EQ(solid->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 0, 1))), eInvalidInput);
    // Still half of 2 on each axis, which shows the refused transform changed nothing.
    expectNear(extentsOf(*solid).maxPoint(), OdGePoint3d(1, 1, 1));
}

// The records of a box, read through their pointers: every coedge has a partner on the same
// edge running the other way, every loop closes after four coedges, and every face's plane
// faces away from the box's centre, also after a mirror, which turns a box inside out unless
// its edges are set right again.
TEST(SolidBox, ModelerRecordsDescribeAClosedBoxWithOutwardFaces) {
    const struct {
        const char* name;
        OdGeMatrix3d xform;
    } cases[] = {
        {"identity", OdGeMatrix3d::kIdentity},
        {"mirror", OdGeMatrix3d::scaling(OdGeVector3d(-1, 1, 1))},
        {"turned and moved", OdGeMatrix3d::translation(OdGeVector3d(3, -7, 2)) *
                                 OdGeMatrix3d::rotation(kPi / 5, OdGeVector3d(1, 2, 3).normal())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
        ASSERT_EQ(solid->createBox(10, 4, 1), eOk);
        ASSERT_EQ(solid->transformBy(c.xform), eOk);
        const OdDbModelerData data = solid->box()->modelerData();
        const auto& r = data.records;
        // Follows a link: the value is the index of another record. A link of -1 names no record
        // and would become a huge index, so this is used only where a closed box must have a link.
        auto ptr = [&](size_t record, size_t value) { return static_cast<size_t>(r[record].values[value].integer); };
        std::map<std::string, int> counts;
        for (const auto& rec : r) ++counts[rec.type];
        // Six faces with four sides give 24 coedges, two for each of the 12 edges.
        EXPECT_EQ(counts, (std::map<std::string, int>{{"body", 1},
                                                      {"lump", 1},
                                                      {"shell", 1},
                                                      {"face", 6},
                                                      {"loop", 6},
                                                      {"plane-surface", 6},
                                                      {"coedge", 24},
                                                      {"edge", 12},
                                                      {"straight-curve", 12},
                                                      {"vertex", 8},
                                                      {"point", 8}}));
        const OdGeExtents3d e = extentsOf(*solid);
        // A box is symmetric about its centre, so the middle of its extents is that centre even
        // when the box is turned.
        const OdGePoint3d centre = e.minPoint() + (e.maxPoint() - e.minPoint()) / 2;
        // A vertex record holds a link to its point record, which carries the coordinates.
        auto pointOf = [&](size_t vertex) {
            const auto& xyz = r[ptr(vertex, 2)].values[1].xyz;
            return OdGePoint3d(xyz[0], xyz[1], xyz[2]);
        };
        for (size_t i = 0; i < r.size(); ++i) {
            if (r[i].type == "coedge") {
                // In a coedge, values 1 to 5 are the next, the previous, the partner, the edge and
                // the reversed flag.
                const size_t partner = ptr(i, 3);
                EXPECT_EQ(ptr(partner, 3), i);
                EXPECT_EQ(ptr(partner, 4), ptr(i, 4));
                // Partners must differ in the flag, or both faces would run along the shared edge
                // the same way.
                EXPECT_NE(r[partner].values[5].truth, r[i].values[5].truth);
                EXPECT_EQ(ptr(ptr(i, 1), 2), i);  // next's previous
            } else if (r[i].type == "loop") {
                size_t coedge = ptr(i, 2);
                // Four steps along the next links must lead back to the loop's first coedge.
                for (int k = 0; k < 4; ++k) coedge = ptr(coedge, 1);
                EXPECT_EQ(coedge, ptr(i, 2));
            } else if (r[i].type == "face") {
                const auto& plane = r[ptr(i, 5)].values;
                const OdGePoint3d root(plane[1].xyz[0], plane[1].xyz[1], plane[1].xyz[2]);
                const OdGeVector3d normal(plane[2].xyz[0], plane[2].xyz[1], plane[2].xyz[2]);
                // The nearest faces lie 0.5 from the centre, half the height of 1, so 0.1 leaves
                // room for rounding while an inward normal gives a negative value.
                EXPECT_GT(normal.dotProduct(root - centre), 0.1);
                // The loop runs counter-clockwise about the normal: its first two edges turn left.
                const size_t first = ptr(ptr(i, 2), 2), second = ptr(first, 1);
                // A reversed coedge starts at its edge's end vertex, value 2, and a forward one at
                // the start vertex, value 1.
                auto start = [&](size_t coedge) {
                    const size_t edge = ptr(coedge, 4);
                    return pointOf(ptr(edge, r[coedge].values[5].truth ? 2 : 1));
                };
                // Three corners in a row; the cross product of the two sides between them points
                // along the normal when the turn is to the left.
                const OdGePoint3d a = start(first), b = start(second), d = start(ptr(second, 1));
                EXPECT_GT((b - a).crossProduct(d - b).dotProduct(normal), 0);
            } else if (r[i].type == "straight-curve") {
                const size_t edge = i - 12;  // each edge's curve stands twelve records after it
                // Fatal, because the lines below read this record's links as those of an edge.
                ASSERT_EQ(r[edge].type, "edge");
                const OdGePoint3d from = pointOf(ptr(edge, 1)), to = pointOf(ptr(edge, 2));
                const OdGeVector3d dir(r[i].values[2].xyz[0], r[i].values[2].xyz[1], r[i].values[2].xyz[2]);
                // A curve running against its edge would give -1.
                EXPECT_NEAR(dir.dotProduct((to - from).normal()), 1, 1e-12);
            }
        }
    }
}

TEST(SolidBox, TextFormHasTheHeaderAndARecordALine) {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    ASSERT_EQ(solid->createBox(2, 4, 6), eOk);
    const std::string text = odDbModelerText(solid->box()->modelerData());
    // The 85 is the number of records, the sum of the counts in the test above.
    EXPECT_EQ(text.substr(0, text.find('\n')), "400 85 1 0");
    EXPECT_NE(text.find("\nbody $-1 $1 $-1 $-1 #\n"), std::string::npos);
    // A 2 by 4 by 6 box about the origin has its lowest corner at (-1, -2, -3).
    EXPECT_NE(text.find("\npoint $-1 -1 -2 -3 #\n"), std::string::npos);
    // The bottom face: its plane passes through (0, 0, -3) and its normal points down, out of the
    // box.
    EXPECT_NE(text.find("\nplane-surface $-1 0 0 -3 0 0 -1 1 0 0 forward_v I I I I #\n"), std::string::npos);
    // Flipping is its own inverse, so doing it twice restores the text.
    EXPECT_EQ(odDbFlippedModelerText(odDbFlippedModelerText(text)), text);
    // A and ^ trade places, while the space and the line end stay as they are.
    EXPECT_EQ(odDbFlippedModelerText("A ^\n"), "^ A\n");
}

}  // namespace
