// Boxes of block references whose blocks hold curves, checked against the curves as ezdxf
// flattens and places them: a turned, unevenly scaled, mirrored or nested reference bounds its
// arcs, circles, ellipses and bulged polylines as they are drawn, not their boxes turned.

#include <gtest/gtest.h>

#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"

namespace {

TEST(InsertExtents, TurnedAndScaledReferencesOfCurvesAgreeWithEzdxf) {
    const auto file = velmora::testing::SamplesDir("dxf") / "turned_inserts.dxf";
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/testdata/ezdxf_insert_boxes.py", {file});
    dbtest::Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    const auto ids = model->entityIds();
    ASSERT_EQ(ids.size(), rows.size());
    ASSERT_EQ(ids.size(), 3u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        OdDbEntityPtr insert = OdDbEntity::cast(ids[i].openObject().get());
        ASSERT_TRUE(insert);
        OdGeExtents3d box;
        ASSERT_EQ(insert->getGeomExtents(box), eOk);
        const auto& expected = rows[i]["box"];
        EXPECT_NEAR(box.minPoint().x, expected[0].get<double>(), 0.01);
        EXPECT_NEAR(box.minPoint().y, expected[1].get<double>(), 0.01);
        EXPECT_NEAR(box.maxPoint().x, expected[2].get<double>(), 0.01);
        EXPECT_NEAR(box.maxPoint().y, expected[3].get<double>(), 0.01);
    }
}

}  // namespace
