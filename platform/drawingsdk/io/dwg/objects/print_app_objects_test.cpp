// A plotting application's document options and a layout's print configuration (an entity by its
// class that a dictionary owns): read from DWG with the groups of their DXF twin, saved from DWG
// and DXF in every version the writer makes and read back the same by this reader and the
// independent one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Drawing(const char* type) {
    return velmora::testing::SamplesDir("corpus") / "2000" / ("PolyLine2D." + std::string(type));
}

const std::vector<std::string> kKinds{"CSACDOCUMENTOPTIONS", "LAYOUTPRINTCONFIG"};

std::vector<std::string> TwinGroups() { return testing::KindGroups(testing::ReadText(Drawing("dxf")), kKinds); }

TEST(PrintAppObjects, DecodedGroupsEqualTheTwins) {
    const auto twin = TwinGroups();
    ASSERT_EQ(twin.size(), 8u);
    EXPECT_EQ(testing::KindGroupsOfDwg(testing::ReadBytes(Drawing("dwg")), kKinds), twin);
}

TEST(PrintAppObjects, SavedFromDwgAndDxfInEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups();
    std::vector<fs::path> files;
    for (const fs::path& source : {Drawing("dwg"), Drawing("dxf")}) {
        for (OdDb::DwgVersion version : testing::kSavedVersions) {
            SCOPED_TRACE(source.filename().string() + " as " + odDbVersionName(version));
            testing::RecordingServices services;
            OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
            const fs::path file = testing::SavedAsDwgFile(*db, version, env.tempDir(), source);
            for (const std::string& kind : kKinds)
                for (const auto& w : services.warnings)
                    EXPECT_EQ(w.find(" " + kind + " left out"), std::string::npos) << w;
            EXPECT_EQ(testing::KindGroupsOfDwg(testing::ReadBytes(file), kKinds), twin);
            files.push_back(file);
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto theirs = testing::IndependentKindCounts({Drawing("dwg")}, kKinds);
    const auto ours = testing::IndependentKindCounts(files, kKinds);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(ours.size(), files.size());
    for (const std::string& kind : kKinds) ASSERT_EQ(theirs[0].value(kind, 0), 1) << theirs[0].dump();
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ours[i], theirs[0]) << files[i].filename();
}

}  // namespace
}  // namespace dwgio
