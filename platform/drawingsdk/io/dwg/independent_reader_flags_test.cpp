// Where the independent DWG reader flags a value out of bounds (64) in AC1021 files we save, it
// reads objects whose layout it does not follow: tables and constraint groups. It flags the CAD
// program's own files with those objects too (a table kept bit for bit as the program wrote it,
// and the program's AC1021 file with constraints), so the flag is no fault of ours; the rest of
// such saves must pass it without any flag.
#include <gtest/gtest.h>

#include <set>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kUnhandledClass = 4, kValueOutOfBounds = 64;

TEST(IndependentReaderFlags, Ac1021SavesAreFlaggedOnlyForTablesAndConstraintGroups) {
    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    velmora::testing::TempEnvironment env;
    dwgio::testing::RecordingServices services;
    const std::set<std::string> unfollowed = {"ACAD_TABLE", "TABLECONTENT", "TABLEGEOMETRY",
                                              "ACDBASSOC2DCONSTRAINTGROUP"};
    std::vector<fs::path> saved, without;
    for (const fs::path& source : {velmora::testing::SamplesDir("dxf") / "acad_table_simple.dxf",
                                   velmora::testing::SamplesDir("dxf") / "acad_table_with_blk_ref.dxf",
                                   velmora::testing::SamplesDir("corpus") / "2007/Constraints.dwg"}) {
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
        const std::string stem = source.stem().string();
        saved.push_back(dwgio::testing::SavedToFile(*db, OdDb::kDwg, OdDb::vAC21, env.tempDir() / (stem + ".dwg")));
        db->forEachObject([&](const OdDbObjectId& id) {
            OdDbObjectPtr o = id.openObject();
            if (o && unfollowed.count(o->dxfName().toUtf8())) o->erase();
        });
        without.push_back(
            dwgio::testing::SavedToFile(*db, OdDb::kDwg, OdDb::vAC21, env.tempDir() / (stem + "_without.dwg")));
    }
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(saved);
    const auto rest = dwgio::testing::ReadWithIndependentDwgReader(without);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(saved[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        // Table contents are a class it does not handle, in the program's own files too (below).
        EXPECT_EQ(views[i].error & ~kUnhandledClass, kValueOutOfBounds);
        EXPECT_EQ(rest[i].failure, "");
        EXPECT_EQ(rest[i].error, 0u);
    }
    // The program's own file with constraints is flagged the same.
    EXPECT_EQ(dwgio::testing::ReadWithIndependentDwgReader(
                  {velmora::testing::SamplesDir("corpus") / "2007/Constraints.dwg"})[0]
                  .error,
              kValueOutOfBounds);
    EXPECT_EQ(
        dwgio::testing::ReadWithIndependentDwgReader({velmora::testing::SamplesDir("corpus") / "example_2007.dwg"})[0]
            .error,
        kValueOutOfBounds | kUnhandledClass);
}

}  // namespace
