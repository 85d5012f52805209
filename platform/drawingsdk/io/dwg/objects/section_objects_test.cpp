// Section planes with their settings and the drawing's section manager: read from DWG as the
// groups of their DXF twin, saved from DWG and DXF in every version and read back the same by
// this reader and the independent one, and lying where ezdxf reads their lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_section.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/run_command.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kKinds = {"SECTIONOBJECT", "SECTION_MANAGER", "SECTION_SETTINGS"};
const char* const kSources[] = {"2018/LiveSection1.dwg", "2018/LiveSection1.dxf"};

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

// Points as the ezdxf script prints them.
std::vector<OdGePoint3d> PointsOf(const nlohmann::json& list) {
    std::vector<OdGePoint3d> points;
    for (const auto& q : list) points.emplace_back(q[0].get<double>(), q[1].get<double>(), q[2].get<double>());
    return points;
}

// The DXF twin prints reals in 16 digits.
void ExpectNear(const std::vector<OdGePoint3d>& actual, const std::vector<OdGePoint3d>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_LT(actual[i].distanceTo(expected[i]), 1e-9) << "at vertex " << i;
}

// The twin's writer gives the section graphics the drawing does not hold.
std::vector<std::string> TwinGroups() {
    return testing::WithoutEntityGroups(
        testing::KindGroups(testing::ReadText(Corpus() / "2018/LiveSection1.dxf"), kKinds));
}

// The fields the independent reader sees in each file, by kind and handle.
std::vector<nlohmann::json> IndependentValues(const std::vector<fs::path>& files) {
    return testing::IndependentScriptRows("dwg_section_values.mjs", files, "objects");
}

TEST(SectionObjects, DecodedGroupsEqualTheTwin) {
    const auto twin = TwinGroups();
    ASSERT_GT(twin.size(), 100u);
    EXPECT_EQ(testing::WithoutEntityGroups(
                  testing::KindGroupsOfDwg(testing::ReadBytes(Corpus() / "2018/LiveSection1.dwg"), kKinds)),
              twin);
}

// Saved from the DWG and from its twin in every version, the section, its settings with their
// nested records and the manager read back as the twin holds them, and the independent reader
// sees in each file the values it sees in the original.
TEST(SectionObjects, SavedFromDwgAndDxfInEveryVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups();
    std::vector<fs::path> written;
    std::vector<fs::path> sources;
    for (const char* source : kSources) sources.push_back(Corpus() / source);
    testing::ForEachSave(sources, env.tempDir(), [&](const testing::SavedDrawing& save) {
        EXPECT_EQ(save.said.find("SECTION"), std::string::npos) << save.said;
        EXPECT_EQ(testing::WithoutEntityGroups(testing::KindGroupsOfDwg(testing::ReadBytes(save.file), kKinds)), twin);
        written.push_back(save.file);
    });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> all{Corpus() / "2018/LiveSection1.dwg"};
    all.insert(all.end(), written.begin(), written.end());
    const auto values = IndependentValues(all);
    ASSERT_EQ(values.size(), all.size());
    ASSERT_EQ(values[0].size(), 3u) << values[0].dump();
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(values[i], values[0]) << all[i].filename().string();
    for (const auto& view : testing::ReadWithIndependentDwgReader(written)) EXPECT_EQ(view.failure, "") << view.file;
}

// The section line and its extents, read from the DWG and from its twin, lie where ezdxf reads
// the twin's vertices, and ezdxf reads the same vertices in this writer's DXF of each.
TEST(SectionObjects, LinesAndExtentsLieWhereEzdxfReadsTheVertices) {
    velmora::testing::TempEnvironment env;
    struct Read {
        std::vector<OdGePoint3d> vertices, backLine;
        OdGeExtents3d extents;
    };
    std::vector<Read> reads;
    std::vector<fs::path> dxfs{Corpus() / "2018/LiveSection1.dxf"};
    for (const char* source : kSources) {
        SCOPED_TRACE(source);
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / source);
        auto section = OdDbSection::cast(db->getOdDbObjectId(OdDbHandle(0x228)).openObject().get());
        ASSERT_TRUE(section);
        Read& read = reads.emplace_back(Read{section->vertices(), section->backLineVertices(), {}});
        ASSERT_EQ(section->getGeomExtents(read.extents), eOk);
        const fs::path saved = env.tempDir() / (fs::path(source).extension().string().substr(1) + ".dxf");
        std::ofstream(saved, std::ios::binary) << testing::DxfOf(*db);
        dxfs.push_back(saved);
    }
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_section_lines.py", dxfs);
    ASSERT_EQ(rows.size(), dxfs.size());
    const auto& twin = rows[0]["sections"];
    ASSERT_TRUE(twin.contains("228")) << twin.dump();
    const auto vertices = PointsOf(twin["228"]["vertices"]), backLine = PointsOf(twin["228"]["back_line"]);
    ASSERT_EQ(vertices.size(), 2u);
    OdGeExtents3d expected;
    for (const auto* line : {&vertices, &backLine})
        for (const OdGePoint3d& p : *line) expected.addPoint(p);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(kSources[i]);
        ExpectNear(reads[i].vertices, vertices);
        ExpectNear(reads[i].backLine, backLine);
        EXPECT_LT(reads[i].extents.minPoint().distanceTo(expected.minPoint()), 1e-9);
        EXPECT_LT(reads[i].extents.maxPoint().distanceTo(expected.maxPoint()), 1e-9);
        const auto& saved = rows[i + 1]["sections"];
        ASSERT_TRUE(saved.contains("228")) << saved.dump();
        ExpectNear(PointsOf(saved["228"]["vertices"]), vertices);
        ExpectNear(PointsOf(saved["228"]["back_line"]), backLine);
    }
}

}  // namespace
}  // namespace dwgio
