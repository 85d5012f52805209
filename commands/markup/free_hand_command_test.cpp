/*
 * Runs the free-hand command on a scripted press, some cursor moves and a release, then reads the
 * filed polyline back vertex by vertex and compares positions and bulges in order. Each case gets
 * a drawing of its own.
 */
#include "commands/markup/free_hand_command.h"

#include <gtest/gtest.h>

#include "commands/testing/markup_drawing.h"
#include "drawing/markup_commands.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_vertex.h"

namespace {

using U = ScriptedUserIO;

struct Vertex {
    OdGePoint3d position;
    double bulge;
    // Compares exactly, with no tolerance, as the points and bulges should come back just as they
    // were given.
    bool operator==(const Vertex&) const = default;
};

std::vector<Vertex> verticesOf(const OdDb2dPolyline& polyline) {
    std::vector<Vertex> out;
    for (OdDbObjectIteratorPtr it = polyline.vertexIterator(); !it->done(); it->step()) {
        OdDb2dVertexPtr vertex = OdDb2dVertex::cast(it->objectId().openObject().get());
        out.push_back({vertex->position(), vertex->bulge()});
    }
    return out;
}

TEST(FreeHandCommand, PressEveryMoveAndReleaseBecomeTheVertices) {
    // m1 and m2 are the same point, so the drag case also shows that a repeated position keeps its
    // own vertex: four in all, not three.
    const OdGePoint3d press(1, 1, 0), m1(2, 3, 0), m2(2, 3, 0), release(6, 1, 0);
    struct Case {
        const char* name;
        std::vector<OdGePoint3d> moves;
        std::vector<Vertex> expected;
    };
    // The bulge of 0.2 goes with index 1, which is the first move in a drag and the release itself
    // when there was no move.
    for (const Case& test : {Case{"drag", {m1, m2}, {{press, 0}, {m1, 0.2}, {m2, 0}, {release, 0}}},
                             Case{"no move", {}, {{press, 0}, {release, 0.2}}}}) {
        SCOPED_TRACE(test.name);
        MarkupDrawing drawing;
        OdStaticRxObject<CCmdPolyline> command;
        drawing.run(command, {U::Click(press), U::Click(release, test.moves)});
        ASSERT_EQ(drawing.entities().size(), 1u);
        OdDb2dPolylinePtr polyline = OdDb2dPolyline::cast(drawing.entities()[0].get());
        ASSERT_TRUE(polyline);
        EXPECT_EQ(verticesOf(*polyline), test.expected);
        EXPECT_EQ(polyline->thickness(), 2.0);
        EXPECT_EQ(drawing.user->requests[0].options, 0x4000);
        EXPECT_EQ(drawing.user->requests[1].options, 0x8000);
    }
}

}  // namespace
