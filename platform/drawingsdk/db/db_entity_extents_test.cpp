#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_texts.h"

namespace {

const double kPi = std::acos(-1.0);
const OdGeVector3d kDefault(0, 0, 1), kAlongX(1, 0, 0), kDown(0, 0, -1);

OdDbEntityPtr line(const OdGePoint3d& a, const OdGePoint3d& b) {
    OdSmartPtr<OdDbLine> l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return l;
}

OdDbEntityPtr circle(const OdGeVector3d& normal, const OdGePoint3d& worldCenter, double radius) {
    OdSmartPtr<OdDbCircle> c = OdDbCircle::createObject();
    c->setNormal(normal);
    c->setCenter(worldCenter);
    c->setRadius(radius);
    return c;
}

OdDbEntityPtr arc(const OdGeVector3d& normal, const OdGePoint3d& worldCenter, double startAngle, double endAngle) {
    OdSmartPtr<OdDbArc> a = OdDbArc::createObject();
    a->setNormal(normal);
    a->setCenter(worldCenter);
    a->setRadius(2);
    a->setStartAngle(startAngle);
    a->setEndAngle(endAngle);
    return a;
}

OdDbEntityPtr polyline(const OdGeVector3d& normal, double bulge) {
    OdSmartPtr<OdDbPolyline> p = OdDbPolyline::createObject();
    p->addVertexAt(0, OdGePoint2d(0, 0), bulge);
    p->addVertexAt(1, OdGePoint2d(4, 0));
    p->addVertexAt(2, OdGePoint2d(4, 3));
    p->setClosed(true);
    p->setNormal(normal);
    return p;
}

// "AB" is 1.4 character widths: 2.8 wide at height 2.
OdDbEntityPtr text(const OdGeVector3d& normal, const OdGePoint3d& ocsPosition, double rotation) {
    OdSmartPtr<OdDbText> t = OdDbText::createObject();
    t->setTextString(L"AB");
    t->setHeight(2);
    t->setPosition(ocsPosition);
    t->setRotation(rotation);
    t->setNormal(normal);
    return t;
}

struct Case {
    const char* name;
    OdDbEntityPtr entity;
    OdGePoint3d min, max;
    double tol = 1e-9;
};

// Boxes worked out by hand; each kind in the drawing plane and in a tilted or flipped one.
TEST(EntityExtents, BoxesInAndOutOfTheDrawingPlaneMatchTheGeometry) {
    const Case cases[] = {
        {"line", line({1, 2, 3}, {-4, 5, 6}), {-4, 2, 3}, {1, 5, 6}},
        {"circle", circle(kDefault, {10, 20, 5}, 3), {7, 17, 5}, {13, 23, 5}},
        {"circle negative radius", circle(kDefault, {10, 20, 5}, -3), {7, 17, 5}, {13, 23, 5}},
        {"circle in the YZ plane", circle(kAlongX, {3, 1, 2}, 2), {3, -1, 0}, {3, 3, 4}},
        {"quarter arc", arc(kDefault, {1, 1, 0}, 0, kPi / 2), {1, 1, 0}, {3, 3, 0}},
        {"arc across the start angle", arc(kDefault, {1, 1, 0}, -kPi / 2, kPi / 2), {1, -1, 0}, {3, 3, 0}},
        {"arc flipped", arc(kDown, {2, 1, 0}, 0, kPi / 2), {0, 1, 0}, {2, 3, 0}},
        {"straight polyline", polyline(kDefault, 0), {0, 0, 0}, {4, 3, 0}},
        {"straight polyline flipped", polyline(kDown, 0), {-4, 0, 0}, {0, 3, 0}},
        // A half circle below the first side, centre (2, 0), radius 2, boxed from samples a little inside it.
        {"polyline with an arc", polyline(kDefault, 1), {0, -2, 0}, {4, 3, 0}, 1e-3},
        {"text", text(kDefault, {5, 5, 1}, 0), {5, 5, 1}, {7.8, 7, 1}},
        {"text turned a quarter", text(kDefault, {5, 5, 0}, kPi / 2), {3, 5, 0}, {5, 7.8, 0}},
        {"text turned 30 degrees",
         text(kDefault, {0, 0, 0}, kPi / 6),
         {-1, 0, 0},
         {2.8 * std::sqrt(3.0) / 2, 1.4 + std::sqrt(3.0), 0}},
        {"text flipped", text(kDown, {5, 5, 1}, 0), {-7.8, 5, -1}, {-5, 7, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OdGeExtents3d e;
        ASSERT_EQ(c.entity->getGeomExtents(e), eOk);
        EXPECT_NEAR(e.minPoint().x, c.min.x, c.tol);
        EXPECT_NEAR(e.minPoint().y, c.min.y, c.tol);
        EXPECT_NEAR(e.minPoint().z, c.min.z, c.tol);
        EXPECT_NEAR(e.maxPoint().x, c.max.x, c.tol);
        EXPECT_NEAR(e.maxPoint().y, c.max.y, c.tol);
        EXPECT_NEAR(e.maxPoint().z, c.max.z, c.tol);
    }
}

// A turned block reference bounds the geometry of its block as drawn, not the block's box turned:
// a diagonal line turned upright has no width, however deep the references nest, and a turned
// text turned back is as wide as it is long.
TEST(EntityExtents, TurnedBlockReferencesBoundTheirGeometryNotTheBlocksBox) {
    dbtest::Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr inner = OdDbBlockTableRecord::createObject();
    inner->setName(L"Inner");
    blocks->add(inner.get());
    inner->appendOdDbEntity(line({0, 0, 0}, {1, 1, 0}).get());

    // Outer holds Inner at (10, 0), turned an eighth: the line stands from (10, 0) to (10, 1.414).
    OdDbBlockTableRecordPtr outer = OdDbBlockTableRecord::createObject();
    outer->setName(L"Outer");
    blocks->add(outer.get());
    OdDbBlockReferencePtr nested = OdDbBlockReference::createObject();
    nested->setBlockTableRecord(inner->objectId());
    nested->setPosition(OdGePoint3d(10, 0, 0));
    nested->setRotation(kPi / 4);
    outer->appendOdDbEntity(nested.get());

    // Model space holds Outer at (0, 100), twice as wide: from (20, 100) to (20, 101.414).
    OdDbBlockReferencePtr top = OdDbBlockReference::createObject();
    top->setBlockTableRecord(outer->objectId());
    top->setPosition(OdGePoint3d(0, 100, 0));
    top->setScaleFactors(OdGeVector3d(2, 1, 1));
    OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get())->appendOdDbEntity(top.get());

    // A text turned an eighth in its block, referenced turned back: upright, as wide as "AB".
    OdDbBlockTableRecordPtr words = OdDbBlockTableRecord::createObject();
    words->setName(L"Words");
    blocks->add(words.get());
    words->appendOdDbEntity(text(kDefault, {0, 0, 0}, kPi / 4).get());
    OdDbBlockReferencePtr label = OdDbBlockReference::createObject();
    label->setBlockTableRecord(words->objectId());
    label->setPosition(OdGePoint3d(0, -50, 0));
    label->setRotation(-kPi / 4);

    const double upright = std::sqrt(2.0);
    const Case cases[] = {{"nested", nested, {10, 0, 0}, {10, upright, 0}},
                          {"top", top, {20, 100, 0}, {20, 100 + upright, 0}},
                          {"text", label, {0, -50, 0}, {2.8, -48, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OdGeExtents3d e;
        ASSERT_EQ(c.entity->getGeomExtents(e), eOk);
        EXPECT_NEAR(e.minPoint().x, c.min.x, 1e-9);
        EXPECT_NEAR(e.minPoint().y, c.min.y, 1e-9);
        EXPECT_NEAR(e.maxPoint().x, c.max.x, 1e-9);
        EXPECT_NEAR(e.maxPoint().y, c.max.y, 1e-9);
    }
}

// A block that holds references to itself (a damaged or crafted drawing) is bounded by what it
// draws once: each self-reference inside it is a cycle, not another copy to visit.
TEST(EntityExtents, ABlockReferencingItselfIsBoundedOnceAndAtOnce) {
    dbtest::Services services;
    OdDbDatabasePtr db = services.createDatabase();
    OdSmartPtr<OdDbBlockTable> blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr loop = OdDbBlockTableRecord::createObject();
    loop->setName(L"Loop");
    blocks->add(loop.get());
    loop->appendOdDbEntity(line({0, 0, 0}, {1, 1, 0}).get());
    // Two references of itself at every level: without the cycle found, 2^depth visits.
    for (double x : {5.0, -5.0}) {
        OdDbBlockReferencePtr self = OdDbBlockReference::createObject();
        self->setBlockTableRecord(loop->objectId());
        self->setPosition(OdGePoint3d(x, 0, 0));
        loop->appendOdDbEntity(self.get());
    }
    OdDbBlockReferencePtr top = OdDbBlockReference::createObject();
    top->setBlockTableRecord(loop->objectId());
    top->setPosition(OdGePoint3d(100, 0, 0));
    OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get())->appendOdDbEntity(top.get());

    OdGeExtents3d e;
    ASSERT_EQ(top->getGeomExtents(e), eOk);
    EXPECT_NEAR(e.minPoint().x, 100, 1e-9);
    EXPECT_NEAR(e.maxPoint().x, 101, 1e-9);
    EXPECT_NEAR(e.maxPoint().y, 1, 1e-9);
}

}  // namespace
