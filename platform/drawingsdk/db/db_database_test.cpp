/*
 * Tests a drawing database from the outside: its starting content, handles and ids, reserved room,
 * undo and redo, and entity geometry. Each database test makes its own Services and database, so
 * no state passes from one test to another. Most changes follow one path: open a block record such
 * as model space, create an entity, append it, and then check what the id, the database or the
 * entity reports. Handle parsing is tested separately, without a database.
 */
#include <gtest/gtest.h>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_circle.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

using dbtest::Services;

// Opens the object for writing and casts it to T. The tests use the result without a null check,
// so the id must name a live object of that type.
template <class T>
OdSmartPtr<T> open(const OdDbObjectId& id) {
    return T::cast(id.openObject(OdDb::kForWrite).get());
}

TEST(DbDatabase, NewDatabaseHasStandardContentAndRemembersNoFile) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    EXPECT_EQ(db->originalFileType(), OdDb::kUndefined);
    EXPECT_FALSE(db->getModelSpaceId().isNull());
    EXPECT_FALSE(db->getPaperSpaceId().isNull());
    EXPECT_EQ(db->getCLAYER(), db->getLayerZeroId());
    std::vector<std::wstring> names;
    for (const auto& id : db->layoutIds()) names.push_back(open<OdDbLayout>(id)->getLayoutName().str());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Model", L"Layout1"}));
    EXPECT_EQ(open<OdDbLayout>(db->currentLayoutId())->getLayoutName(), L"Model");
    db->setCurrentLayout(L"Layout1");
    EXPECT_EQ(open<OdDbLayout>(db->currentLayoutId())->getLayoutName(), L"Layout1");
    EXPECT_THROW(db->setCurrentLayout(L"Nope"), OdError);
}

TEST(DbDatabase, HandlesAreUniqueAndIdsStable) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    // Read before the append, because the seed is the handle the next new object receives; the
    // line below is expected to get exactly this one.
    OdDbHandle seed = db->handseed();
    auto space = open<OdDbBlockTableRecord>(db->getModelSpaceId());
    OdDbLinePtr line = OdDbLine::createObject();
    OdDbObjectId id = space->appendOdDbEntity(line.get());
    EXPECT_EQ(id.getHandle(), seed);
    EXPECT_EQ(db->getOdDbObjectId(seed), id);
    EXPECT_EQ(line->layerId(), db->getLayerZeroId());
    OdDbLinePtr other = OdDbLine::createObject();
    // The seed's handle now belongs to the first line, so asking for it again must throw and not
    // replace that line.
    EXPECT_THROW(db->addOdDbObject(other.get(), OdDbObjectId(), seed), OdError);
    // A reference to a handle not read yet gets an id that the object fills later.
    OdDbObjectId forward = db->getOdDbObjectId(OdDbHandle(0x9999), true);
    // The id exists and can be stored, but it is not valid until an object is added under its
    // handle.
    EXPECT_FALSE(forward.isValid());
    // Adding the object must fill the id handed out earlier and not make a second one, or
    // references read before their target would never reach it.
    EXPECT_EQ(db->addOdDbObject(other.get(), OdDbObjectId(), OdDbHandle(0x9999)), forward);
    EXPECT_TRUE(forward.isValid());
    EXPECT_THROW(OdDbObjectId().safeOpenObject(), OdError);
}

// Ids made around an exact reservation (in its block, before it and past it, in the blocks that
// follow) each keep their handle and database, and erasing one changes only whether it is erased.
TEST(DbDatabase, IdsAroundAnExactReservationKeepTheirHandlesAndDatabase) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    std::vector<OdDbObjectId> ids;
    uint64_t handle = 0x100;
    // Passing true makes an id for a handle that has no object yet, so thousands of ids can be
    // made here without creating entities.
    for (int i = 0; i < 10; ++i) ids.push_back(db->getOdDbObjectId(OdDbHandle(handle++), true));
    db->reserveObjects(1000, true);
    for (int i = 0; i < 5000; ++i) ids.push_back(db->getOdDbObjectId(OdDbHandle(handle++), true));
    std::vector<OdDbLinePtr> lines;
    // One id made before the reservation, one among the first thousand made after it, and one well
    // past that count.
    for (const OdDbObjectId& id : {ids[3], ids[500], ids[4999]}) {
        lines.push_back(OdDbLine::createObject());
        ASSERT_EQ(db->addOdDbObject(lines.back().get(), OdDbObjectId(), id.getHandle()), id);
        ASSERT_EQ(lines.back()->erase(true), eOk);
        EXPECT_TRUE(id.isErased());
        EXPECT_EQ(id.database(), db.get());
        // An erased object is not opened by default; the second argument of the next call asks for
        // it all the same and must give back the same object.
        EXPECT_FALSE(id.openObject());
        EXPECT_EQ(id.openObject(OdDb::kForRead, true).get(), lines.back().get());
        ASSERT_EQ(lines.back()->erase(false), eOk);
        EXPECT_FALSE(id.isErased());
        EXPECT_EQ(id.database(), db.get());
    }
    // The handles were given out in sequence from 0x100, so the id at index i must have handle
    // 0x100 + i. For example, ids[10], the first made after the reservation, has 0x10A. Looking
    // the handle up again must give the same id.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i].getHandle(), OdDbHandle(0x100 + i)) << i;
        EXPECT_EQ(ids[i].database(), db.get()) << i;
        EXPECT_EQ(db->getOdDbObjectId(OdDbHandle(0x100 + i)), ids[i]) << i;
    }
}

// Room made ready elsewhere for the order of objects and a block's entities takes over what was
// added before it when it holds more, and is left alone when it holds less.
TEST(DbDatabase, RoomMadeElsewhereKeepsTheObjectsAndEntitiesAddedBeforeIt) {
    // Ten lines are in place when the new room is handed over, so 0 and 3 are too small to take
    // over, while 40 and 1000 are large enough. The hundred lines added afterwards make 110, which
    // outgrows 40 but fits in 1000.
    for (size_t room : {0, 3, 40, 1000}) {
        Services services;
        OdDbDatabasePtr db = services.createDatabase();
        auto space = open<OdDbBlockTableRecord>(db->getModelSpaceId());
        std::vector<OdDbObjectId> expected;
        db->forEachObject([&](const OdDbObjectId& id) { expected.push_back(id); });
        // Counts the objects the new database starts with. Everything after this position in
        // expected is a line appended to model space, which is how the entity list is checked at
        // the end.
        const size_t before = expected.size();
        std::vector<OdDbLinePtr> lines;
        auto append = [&](int count) {
            for (int i = 0; i < count; ++i) {
                lines.push_back(OdDbLine::createObject());
                expected.push_back(space->appendOdDbEntity(lines.back().get()));
            }
        };
        append(10);
        OdDbDatabase::ObjectOrder objectRoom;
        // The database's order also holds the starting objects, so they are added to the room; the
        // comparison with the ten appended lines then comes out the same as for the entities.
        objectRoom.reserve(before + room);
        db->useObjectRoom(std::move(objectRoom));
        OdDbBlockTableRecord::EntityIds entityRoom;
        entityRoom.reserve(room);
        space->useEntityRoom(std::move(entityRoom));
        append(100);
        std::vector<OdDbObjectId> order;
        db->forEachObject([&](const OdDbObjectId& id) { order.push_back(id); });
        EXPECT_EQ(order, expected) << room;
        EXPECT_EQ(std::vector<OdDbObjectId>(space->entityIds().begin(), space->entityIds().end()),
                  std::vector<OdDbObjectId>(expected.begin() + before, expected.end()))
            << room;
    }
}

// The single characters sit just outside the accepted ranges: '/' and ':' around the digits, '@'
// before 'A', '`' before 'a' and 'g' after 'f'. The byte 0xC1 would turn into 'A' if its top bit
// were dropped. Sixteen digits fill 64 bits, so the seventeen-digit text overflows. Blanks and a
// carriage return are allowed around the number but not inside it.
TEST(DbHandle, HexOfEitherCaseParsesAndAnythingElseIsRefused) {
    const struct {
        const char* text;
        bool parses;
        uint64_t value;
    } cases[] = {
        {"1A3f", true, 0x1A3F},
        {" 9b\r", true, 0x9B},
        {"FFFFFFFFFFFFFFFF", true, ~uint64_t(0)},
        {"0123456789abcdef", true, 0x0123456789ABCDEF},
        {"", false, 0},
        {"12G", false, 0},
        {"1/", false, 0},
        {":", false, 0},
        {"@", false, 0},
        {"`", false, 0},
        {"g", false, 0},
        {"1 2", false, 0},
        {"10000000000000000", false, 0},
        {"\xC1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, which shows that a refused text sets the handle to 0
        // and does not leave it as it was.
        OdDbHandle h(7);
        EXPECT_EQ(OdDbHandle::parse(c.text, h), c.parses);
        EXPECT_EQ(h.value(), c.value);
    }
}

TEST(DbDatabase, UndoAndRedoRestoreAppendedAndChangedEntities) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    auto space = open<OdDbBlockTableRecord>(db->getModelSpaceId());
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setRadius(1);
    // Each pair of true and false calls brackets one undo step. The append and the change of
    // radius therefore lie in separate steps and are undone one at a time.
    db->blockUndoRecording(true);
    OdDbObjectId id = space->appendOdDbEntity(circle.get());
    db->blockUndoRecording(false);
    db->blockUndoRecording(true);
    open<OdDbCircle>(id)->setRadius(5);
    db->blockUndoRecording(false);
    ASSERT_TRUE(db->hasUndo());
    // Takes back the later step only: the radius returns from 5 to 1 and the circle stays in the
    // block.
    db->undo();
    EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 1);
    EXPECT_TRUE(db->hasRedo());
    // Undoing the append leaves the id in existence but erased, and the block's iterator then
    // finds nothing.
    db->undo();
    EXPECT_TRUE(id.isErased());
    EXPECT_TRUE(space->newIterator()->done());
    // Redo runs in the original order, so the circle comes back first and its radius of 5 with the
    // second call.
    db->redo();
    EXPECT_FALSE(id.isErased());
    db->redo();
    EXPECT_DOUBLE_EQ(open<OdDbCircle>(id)->radius(), 5);
    EXPECT_FALSE(db->hasRedo());
}

TEST(DbEntities, GeometryQueriesCoverTheCommonKinds) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase();
    auto space = open<OdDbBlockTableRecord>(db->getModelSpaceId());
    OdDbPolylinePtr square = OdDbPolyline::createObject();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}})
        square->addVertexAt(square->numVerts(), {x, y});
    square->setClosed(true);
    space->appendOdDbEntity(square.get());
    double area = 0;
    ASSERT_EQ(square->getArea(area), eOk);
    EXPECT_NEAR(area, 4, 1e-9);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. Vertex 1
    // starts the side from (2,0) to (2,2), whose half circle adds pi/2 and brings the area from 4
    // to about 5.571.
    square->setBulgeAt(1, 1.0);  // a half circle of radius 1 bulging out on the right side
    square->getArea(area);
    EXPECT_NEAR(area, 4 + OdaPI / 2, 1e-3);

    // A block reference's extents are its block's extents moved, scaled and rotated.
    OdSmartPtr<OdDbBlockTable> blocks = open<OdDbBlockTable>(db->getBlockTableId());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(L"B");
    // The block joins the table before the reference is made, since the reference stores the id
    // the block has by then.
    blocks->add(block.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint({1, 0, 0});
    block->appendOdDbEntity(line.get());
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block->objectId());
    ref->setPosition({10, 10, 0});
    ref->setScaleFactors({2, 2, 2});
    ref->setRotation(OdaPI2);
    space->appendOdDbEntity(ref.get());
    OdGeExtents3d ext;
    // The line from (0,0) to (1,0) is scaled to end at (2,0), turned a quarter to (0,2) and moved
    // to (10,12). That gives the largest y of 12 and the smallest x of 10.
    ASSERT_EQ(ref->getGeomExtents(ext), eOk);
    EXPECT_NEAR(ext.maxPoint().y, 12, 1e-9);
    EXPECT_NEAR(ext.minPoint().x, 10, 1e-9);
}

}  // namespace
