#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_point.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace {

// Lines built before the read, handed over by number as a DWG read hands its entities over;
// line i starts at x = i and has handle 100 + i (hex).
class BuiltLines : public OdDbDxfPrebuiltObjects {
public:
    explicit BuiltLines(int count) {
        for (int i = 0; i < count; ++i) {
            OdDbLinePtr line = OdDbLine::createObject();
            line->setStartPoint({double(i), 0, 0});
            lines_.push_back(line);
        }
    }
    OdDbObjectPtr take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext&) override {
        if (index >= lines_.size() || !lines_[index]) return {};
        header.handle = OdDbHandle(0x100 + index);
        header.hasHandle = true;
        return std::exchange(lines_[index], OdDbObjectPtr());
    }
    size_t count() const override { return lines_.size(); }

private:
    std::vector<OdDbObjectPtr> lines_;
};

OdDbDatabasePtr Read(const std::string& entities, BuiltLines& built) {
    static dbtest::Services services;
    const std::string dxf = "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = services.createDatabase(false);
    odDxfRead(*db, reinterpret_cast<const uint8_t*>(dxf.data()), dxf.size(), nullptr, &built);
    return db;
}

// Runs of prebuilt entities stand between entities given by groups and single prebuilt ones;
// a type of the run's name without a run after it is an entity like any other.
TEST(DxfPrebuiltRuns, RunsTakeTheirEntitiesInTurnBetweenOthers) {
    BuiltLines built(4);
    OdDbDatabasePtr db = Read(
        "0\nPOINT\n5\nA0\n10\n1\n20\n2\n30\n0\n"
        "0\n*PREBUILT_RUN\n-5\n1 3\n"
        "0\nLINE\n-5\n0\n"
        "0\n*PREBUILT_RUN\n5\nB0\n",
        built);
    OdSmartPtr<OdDbBlockTableRecord> model = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    ASSERT_TRUE(model);
    const auto& ids = model->entityIds();
    ASSERT_EQ(ids.size(), 6u);
    OdSmartPtr<OdDbPoint> point = OdDbPoint::cast(ids[0].openObject().get());
    ASSERT_TRUE(point);
    EXPECT_EQ(point->position(), OdGePoint3d(1, 2, 0));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int line = (k + 1) % 4;  // 1, 2, 3 from the run, then 0 on its own
        OdSmartPtr<OdDbLine> l = OdDbLine::cast(ids[1 + k].openObject().get());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->startPoint().x, line);
        EXPECT_EQ(ids[1 + k].getHandle(), OdDbHandle(0x100 + line));
    }
    OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::cast(ids[5].openObject().get());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->dxfName(), OdString(L"*PREBUILT_RUN"));
}

TEST(DxfPrebuiltRuns, ARunOfWhatWasNotBuiltIsReportedDamaged) {
    for (const char* run : {"0 3", "3 1"}) {
        SCOPED_TRACE(run);
        BuiltLines built(2);
        EXPECT_THROW(Read(std::string("0\n*PREBUILT_RUN\n-5\n") + run + "\n", built), OdError);
    }
}

}  // namespace
