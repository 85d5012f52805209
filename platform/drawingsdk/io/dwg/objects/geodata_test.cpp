// Geographic data: read from DWG with the groups of its DXF twin, saved from DWG and DXF in each
// version the writer has and read back the same by this reader and the independent one; saved as
// DXF it reads in ezdxf as the twin does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

// What ezdxf reads in each file's geographic data: one JSON array of objects a file.
std::vector<nlohmann::json> EzdxfGeoData(const std::vector<fs::path>& files) {
    std::vector<nlohmann::json> out;
    for (const auto& row : velmora::testing::EzdxfRows(
             velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_geodata.py", files))
        out.push_back(row["objects"]);
    return out;
}

const std::vector<std::string> kGeoData = {"GEODATA"};

std::vector<std::string> TwinGroups() {
    return testing::KindGroups(testing::ReadText(Corpus() / "2010/gh209_1.dxf"), kGeoData);
}

std::vector<std::string> GroupsOfDwg(const fs::path& file) {
    return testing::KindGroupsOfDwg(testing::ReadBytes(file), kGeoData);
}

TEST(GeoData, DecodedGroupsEqualTheTwin) {
    const auto twin = TwinGroups();
    ASSERT_GT(twin.size(), 20u);
    EXPECT_EQ(GroupsOfDwg(Corpus() / "2010/gh209_1.dwg"), twin);
}

// The independent reader reads files before AC1024 in an older form of the object, whatever its
// version says: only later files are compared with it.
bool IndependentReaderKnowsForm(OdDb::DwgVersion v) { return v >= OdDb::vAC24; }

// DWG->DWG and DXF->DWG saves in every version keep it with the twin's groups, and the independent
// reader reads in them what it reads in the source DWG.
TEST(GeoData, SavedFromDwgAndDxfInEachVersionReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = TwinGroups();
    std::vector<fs::path> files;
    testing::ForEachSave({Corpus() / "2010/gh209_1.dwg", Corpus() / "2010/gh209_1.dxf"}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) {
                             EXPECT_EQ(save.said.find("GEODATA"), std::string::npos) << save.said;
                             EXPECT_EQ(GroupsOfDwg(save.file), twin);
                             if (IndependentReaderKnowsForm(save.version)) files.push_back(save.file);
                         });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files);
    const auto source = testing::IndependentObjectValues({Corpus() / "2010/gh209_1.dwg"});
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(source.size(), 1u);
    const nlohmann::json expected = testing::RowsOfKind(source[0], "GEODATA");
    ASSERT_EQ(expected.size(), 1u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(testing::RowsOfKind(ours[i], "GEODATA"), expected);
    }
}

// A mesh and a coordinate system definition longer than one group, with a line break and a caret,
// which the corpus's one object lacks: saved from DXF in each version, both readers read them back,
// and saved as DXF again they read in ezdxf as the source does.
TEST(GeoData, AMeshAndALongDefinitionSurviveSaves) {
    std::string definition = "<?xml version=\"1.0\"?>\n<Dictionary>";
    while (definition.size() < 600) definition += "<Alias id=\"3395\" type=\"CoordinateSystem\">^</Alias>";
    std::string caret;
    for (char c : definition) caret += c == '\n' ? std::string("^J") : c == '^' ? std::string("^ ") : std::string(1, c);
    std::string chunks;
    std::size_t at = 0;
    for (; caret.size() - at > 255; at += 255) chunks += "303\n" + caret.substr(at, 255) + "\n";
    chunks += "301\n" + caret.substr(at) + "\n";
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n"
        "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n"
        "0\nGEODATA\n5\n1B1\n100\nAcDbGeoData\n90\n2\n330\n0\n70\n2\n"
        "10\n1.5\n20\n2.5\n30\n0.0\n11\n500000.0\n21\n4000000.0\n31\n12.0\n40\n0.3048\n91\n2\n41\n0.3048\n92\n2\n"
        "210\n0.0\n220\n0.0\n230\n1.0\n12\n0.6\n22\n0.8\n95\n2\n141\n0.9996\n294\n1\n142\n35.0\n143\n6378137.0\n" +
        chunks +
        "302\n<georss:point>48.1 11.5</georss:point>\n305\nfrom\n306\nto\n307\ncoverage\n93\n3\n"
        "13\n0.0\n23\n0.0\n14\n500000.0\n24\n4000000.0\n13\n10.0\n23\n0.0\n14\n500010.0\n24\n4000000.5\n"
        "13\n0.0\n23\n10.0\n14\n499999.5\n24\n4000010.0\n96\n1\n97\n0\n98\n1\n99\n2\n0\nENDSEC\n0\nEOF\n";
    const auto expected = testing::KindGroups(dxf, kGeoData);
    ASSERT_EQ(std::ranges::count_if(expected, [](const std::string& g) { return g.starts_with("303="); }), 2);
    velmora::testing::TempEnvironment env;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : testing::kSavedVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        services.warnings.clear();
        const fs::path file =
            testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg"));
        EXPECT_EQ(testing::AllSaid(services.warnings).find("GEODATA"), std::string::npos)
            << testing::AllSaid(services.warnings);
        EXPECT_EQ(GroupsOfDwg(file), expected);
        if (IndependentReaderKnowsForm(v)) files.push_back(file);
    }
    // Read back from DWG and saved as DXF, ezdxf reads what it reads in the fixture.
    const fs::path fixture = env.tempDir() / "fixture.dxf";
    std::ofstream(fixture) << dxf;
    OdDbDatabasePtr back = dbtest::ReadDrawingFile(services, files.back());
    const fs::path saved = testing::SavedToFile(*back, OdDb::kDxf, OdDb::vAC32, env.tempDir() / "saved.dxf");
    const auto ezdxf = EzdxfGeoData({fixture, saved});
    ASSERT_EQ(ezdxf.size(), 2u);
    ASSERT_EQ(ezdxf[0].size(), 1u);
    EXPECT_EQ(ezdxf[1], ezdxf[0]);
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto values = testing::IndependentObjectValues(files);
    ASSERT_EQ(values.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const nlohmann::json rows = testing::RowsOfKind(values[i], "GEODATA");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["coord_system_def"], definition);
        EXPECT_EQ(rows[0]["num_geomesh_pts"], 3);
        EXPECT_EQ(rows[0]["num_geomesh_faces"], 1);
        EXPECT_EQ(rows[0]["observation_coverage_tag"], "coverage");
        EXPECT_EQ(rows[0]["coord_proj_radius"], 6378137.0);
    }
}

// Read from DWG and saved as DXF of its version, it reads in ezdxf as the twin does.
TEST(GeoData, SavedDxfReadsInEzdxfAsTheTwin) {
    velmora::testing::TempEnvironment env;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / "2010/gh209_1.dwg");
    const fs::path saved = testing::SavedToFile(*db, OdDb::kDxf, OdDb::vAC24, env.tempDir() / "gh209_1.dxf");
    const auto rows = EzdxfGeoData({saved, Corpus() / "2010/gh209_1.dxf"});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(testing::RoundedValues(rows[0]), testing::RoundedValues(rows[1]));
}

}  // namespace
}  // namespace dwgio
