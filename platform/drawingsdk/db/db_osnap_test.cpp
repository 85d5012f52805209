/*
 * Checks which points entities offer for each object snap mode, given a pick point and a last
 * point. Results pass through snapText, which turns them into one sorted, rounded string, so a
 * case is a single line of expected text. The first test runs a table over standalone entities.
 * The second builds block references inside a database and checks that points are carried through
 * each level of placement, even when a block contains itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_ellipse.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_point.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"

namespace {

using dbtest::Services;

// Points as "x,y" rounded to thousandths, sorted, so that tables compare regardless of order.
std::string pointsText(std::vector<OdGePoint3d> points) {
    std::vector<std::string> texts;
    for (const OdGePoint3d& p : points) {
        std::ostringstream out;
        // Adding 0.0 turns a negative zero into plain zero: -0.0001 rounds to -0 and would
        // otherwise print as "-0". Only x and y are compared; z is dropped. The stream prints six
        // significant digits, so expected coordinates of 1000 or more would lose their
        // thousandths.
        out << std::round(p.x * 1000) / 1000 + 0.0 << "," << std::round(p.y * 1000) / 1000 + 0.0;
        texts.push_back(out.str());
    }
    // The order is that of text, not of numbers: "12,0" comes before "8,0" and "0,11" before
    // "0,9". Expected strings must be written in that order.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& t : texts) joined += (joined.empty() ? "" : " ") + t;
    return joined;
}

// A failure gives "none", while success with no points gives an empty string, so a case that
// expects "none" also demands an error result.
std::string snapText(const OdDbEntity& entity, OdDb::OsnapMode mode, OdGePoint3d pick = OdGePoint3d::kOrigin,
                     OdGePoint3d last = OdGePoint3d::kOrigin) {
    std::vector<OdGePoint3d> points;
    OdResult result = entity.getOsnapPoints(mode, 0, pick, last, OdGeMatrix3d::kIdentity, points);
    // Points left behind by a failed call get a text of their own, so that a "none" case does not
    // pass over them.
    if (result != eOk) return points.empty() ? "none" : "points despite a failure";
    return pointsText(points);
}

TEST(DbOsnap, EachEntityKindOffersItsPoints) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(4, 0, 0));

    OdSmartPtr<OdDbArc> arc = OdDbArc::createObject();  // upper half circle round (10, 0)
    arc->setCenter(OdGePoint3d(10, 0, 0));
    arc->setRadius(2);
    arc->setStartAngle(0);
    arc->setEndAngle(OdaPI);

    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(OdGePoint3d(0, 10, 0));
    circle->setRadius(1);

    OdSmartPtr<OdDbEllipse> ellipse = OdDbEllipse::createObject();
    // The major half axis is 3 along x and the ratio 0.5 makes the minor one 1.5, hence quadrants
    // at x 17 and 23 and at y -1.5 and 1.5.
    ellipse->set(OdGePoint3d(20, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5);

    // An open polyline: a straight segment, then a half circle bulging below (bulge 1).
    OdDbPolylinePtr polyline = OdDbPolyline::createObject();
    polyline->addVertexAt(0, OdGePoint2d(0, 20));
    // The bulge belongs to the segment that leaves this vertex. From (2, 20) to (4, 20) it gives
    // centre (3, 20), radius 1 and a midpoint at (3, 19).
    polyline->addVertexAt(1, OdGePoint2d(2, 20), 1.0);
    polyline->addVertexAt(2, OdGePoint2d(4, 20));

    // A closed bow tie crosses itself at (1, 31).
    OdDbPolylinePtr bowTie = OdDbPolyline::createObject();
    // The vertex order makes the crossing: the first segment rises from (0, 30) to (2, 32) and the
    // third from (2, 30) to (0, 32).
    for (auto [x, y] : {std::pair{0.0, 30.0}, {2.0, 32.0}, {2.0, 30.0}, {0.0, 32.0}})
        bowTie->addVertexAt(bowTie->numVerts(), OdGePoint2d(x, y));
    // Closing adds the side from (0, 32) to (0, 30). Neighbouring segments meet at shared
    // vertices, and the expected result demands that these are not reported as crossings.
    bowTie->setClosed(true);

    OdSmartPtr<OdDbPoint> point = OdDbPoint::createObject();
    point->setPosition(OdGePoint3d(5, 5, 0));
    OdDbTextPtr text = OdDbText::createObject();
    text->setPosition(OdGePoint3d(6, 7, 0));

    // Nearest cases vary pick; perpendicular and tangent cases vary last. From (10, 4), at
    // distance 4 from a centre with radius 2, the tangent points lie 60 degrees either side of
    // straight up, at (10 ± 1.732, 1). From (10, -4) they fall at y -1, off the upper half circle,
    // so the answer is "none". The entity pointers own nothing; the smart pointers above keep the
    // objects alive.
    struct Case {
        const char* what;
        const OdDbEntity* entity;
        OdDb::OsnapMode mode;
        std::string expected;
        OdGePoint3d pick = OdGePoint3d::kOrigin;
        OdGePoint3d last = OdGePoint3d::kOrigin;
    } cases[] = {
        {"line end", line.get(), OdDb::kOsModeEnd, "0,0 4,0"},
        {"line mid", line.get(), OdDb::kOsModeMid, "2,0"},
        {"line centre", line.get(), OdDb::kOsModeCen, "none"},
        {"line perpendicular", line.get(), OdDb::kOsModePerp, "3,0", {}, {3, 5, 0}},
        {"line perpendicular beyond it", line.get(), OdDb::kOsModePerp, "none", {}, {9, 5, 0}},
        {"line nearest", line.get(), OdDb::kOsModeNear, "1.5,0", {1.5, 0.2, 0}},
        {"arc end", arc.get(), OdDb::kOsModeEnd, "12,0 8,0"},
        {"arc mid", arc.get(), OdDb::kOsModeMid, "10,2"},
        {"arc centre", arc.get(), OdDb::kOsModeCen, "10,0"},
        {"arc quadrants on the arc only", arc.get(), OdDb::kOsModeQuad, "10,2 12,0 8,0"},
        {"arc tangents from below miss it", arc.get(), OdDb::kOsModeTan, "none", {}, {10, -4, 0}},
        {"arc tangents from above", arc.get(), OdDb::kOsModeTan, "11.732,1 8.268,1", {}, {10, 4, 0}},
        {"arc perpendicular", arc.get(), OdDb::kOsModePerp, "10,2", {}, {10, 5, 0}},
        {"circle has no ends", circle.get(), OdDb::kOsModeEnd, "none"},
        {"circle quadrants", circle.get(), OdDb::kOsModeQuad, "-1,10 0,11 0,9 1,10"},
        {"circle nearest", circle.get(), OdDb::kOsModeNear, "0,11", {0, 12, 0}},
        {"ellipse centre", ellipse.get(), OdDb::kOsModeCen, "20,0"},
        {"ellipse quadrants", ellipse.get(), OdDb::kOsModeQuad, "17,0 20,-1.5 20,1.5 23,0"},
        {"polyline ends", polyline.get(), OdDb::kOsModeEnd, "0,20 2,20 4,20"},
        {"polyline mids", polyline.get(), OdDb::kOsModeMid, "1,20 3,19"},
        {"polyline bulge centre", polyline.get(), OdDb::kOsModeCen, "3,20"},
        {"polyline crossing itself", bowTie.get(), OdDb::kOsModeIntersec, "1,31"},
        {"straight polyline has no crossing", polyline.get(), OdDb::kOsModeIntersec, "none"},
        {"point node", point.get(), OdDb::kOsModeNode, "5,5"},
        {"text insertion", text.get(), OdDb::kOsModeIns, "6,7"},
        {"text has no end", text.get(), OdDb::kOsModeEnd, "none"},
    };
    // The label is printed on a mismatch, which names the failing row while the remaining rows
    // still run.
    for (const Case& c : cases) EXPECT_EQ(snapText(*c.entity, c.mode, c.pick, c.last), c.expected) << c.what;
}

TEST(DbOsnap, BlockReferencesPlaceTheirBlocksPointsNestedOrNot) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());

    OdDbBlockTableRecordPtr inner = OdDbBlockTableRecord::createObject();
    inner->setName(L"Inner");
    blocks->add(inner.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    inner->appendOdDbEntity(line.get());

    // Outer holds Inner twice as large at (10, 0), turned a quarter.
    OdDbBlockTableRecordPtr outer = OdDbBlockTableRecord::createObject();
    outer->setName(L"Outer");
    blocks->add(outer.get());
    OdDbBlockReferencePtr nested = OdDbBlockReference::createObject();
    // The reference finds its block by object id, so Inner is added to the block table before
    // this.
    nested->setBlockTableRecord(inner->objectId());
    nested->setPosition(OdGePoint3d(10, 0, 0));
    nested->setScaleFactors(OdGeVector3d(2, 2, 2));
    nested->setRotation(OdaPI / 2);
    outer->appendOdDbEntity(nested.get());

    // Model space holds Outer moved by (0, 100).
    OdDbBlockReferencePtr top = OdDbBlockReference::createObject();
    top->setBlockTableRecord(outer->objectId());
    top->setPosition(OdGePoint3d(0, 100, 0));
    OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get())->appendOdDbEntity(top.get());

    // The line's end (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (10, 2).
    EXPECT_EQ(snapText(*nested, OdDb::kOsModeEnd), "10,0 10,2");
    EXPECT_EQ(snapText(*top, OdDb::kOsModeEnd), "10,100 10,102");
    EXPECT_EQ(snapText(*top, OdDb::kOsModeMid), "10,101");
    // Insertion mode answers with the outermost reference's own position; the nested reference's
    // (10, 100) must not appear.
    EXPECT_EQ(snapText(*top, OdDb::kOsModeIns), "0,100");
    // The pick point is carried into the block, the answer back out.
    EXPECT_EQ(snapText(*top, OdDb::kOsModeNear, OdGePoint3d(9, 101.5, 0)), "10,101.5");

    // A block that holds a reference to itself does not snap forever.
    OdDbBlockReferencePtr loop = OdDbBlockReference::createObject();
    loop->setBlockTableRecord(outer->objectId());
    outer->appendOdDbEntity(loop.get());
    EXPECT_EQ(snapText(*top, OdDb::kOsModeIns), "0,100");
    std::vector<OdGePoint3d> points;
    // Only the status is checked: the call has to return and succeed, but how many points the
    // self-reference adds is left open.
    EXPECT_EQ(top->getOsnapPoints(OdDb::kOsModeEnd, 0, {}, {}, OdGeMatrix3d::kIdentity, points), eOk);
}

}  // namespace
