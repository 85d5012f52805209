// Solid history nodes of plain fields (primitives, booleans, chamfers, fillets): read from DWG with
// the groups of their DXF twin where the corpus has one and with the values the independent reader
// sees everywhere, and saved in the versions of confirmed layout so that both readers read them
// back as in the source.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

const std::vector<std::string> kKinds{"ACSH_BOX_CLASS",     "ACSH_WEDGE_CLASS", "ACSH_CYLINDER_CLASS",
                                      "ACSH_CONE_CLASS",    "ACSH_TORUS_CLASS", "ACSH_BOOLEAN_CLASS",
                                      "ACSH_CHAMFER_CLASS", "ACSH_FILLET_CLASS"};

// The group each field the independent reader names becomes.
const std::map<std::string, int> kCodeOfField{
    {"major", 90},        {"minor", 91},        {"length", 40},    {"width", 41},      {"height", 42},
    {"major_radius", 41}, {"minor_radius", 42}, {"x_radius", 43},  {"operation", 280}, {"operand1", 92},
    {"operand2", 93},     {"bl92", 92},         {"base_dist", 41}, {"other_dist", 42}, {"num_edges", 93},
    {"bl95", 95},         {"num_radiuses", 95},
};
// Where a kind names a field otherwise than the table above.
int CodeOf(const std::string& kind, const std::string& field) {
    const bool cylindrical = kind == "ACSH_CYLINDER_CLASS" || kind == "ACSH_CONE_CLASS";
    if (cylindrical && field == "height") return 40;
    if (kind == "ACSH_TORUS_CLASS" && field == "major_radius") return 40;
    if (kind == "ACSH_TORUS_CLASS" && field == "minor_radius") return 41;
    return kCodeOfField.at(field);
}

// Each node's groups by its handle, from the groups of KindGroups.
std::map<std::string, std::vector<std::string>> ByHandle(const std::vector<std::string>& groups) {
    std::map<std::string, std::vector<std::string>> out;
    std::vector<std::string>* node = nullptr;
    for (const std::string& g : groups) {
        if (const auto at = g.find(" 5="); at != std::string::npos)
            node = &out[g.substr(at + 3)];
        else if (node)
            node->push_back(g);
    }
    return out;
}

// The first value of `code` after the node's last subclass marker.
std::string OwnValue(const std::vector<std::string>& node, int code) {
    std::size_t i = node.size();
    while (i > 0 && !node[i - 1].starts_with("100=")) --i;
    for (; i < node.size(); ++i)
        if (node[i].starts_with(std::to_string(code) + "=")) return node[i].substr(node[i].find('=') + 1);
    return "missing";
}

// What the independent reader sees of the nodes in each file, one JSON array of objects a file.
std::vector<nlohmann::json> IndependentNodes(const std::vector<fs::path>& files) {
    return testing::IndependentScriptRows("dwg_solid_history_values.mjs", files, "objects");
}

// Every node the independent reader sees in the file is decoded, with the values it sees.
void ExpectDecodedAsTheIndependentReaderSees(const std::vector<std::string>& groups, const nlohmann::json& theirs) {
    const auto ours = ByHandle(groups);
    EXPECT_EQ(ours.size(), theirs.size());
    for (const auto& o : theirs) {
        const std::string kind = o["kind"], handle = o["handle"];
        SCOPED_TRACE(kind + " " + handle);
        ASSERT_TRUE(ours.contains(handle));
        for (const auto& [field, value] : o.items()) {
            if (field == "kind" || field == "handle") continue;
            SCOPED_TRACE(field);
            ASSERT_TRUE(value.is_number()) << value;
            const int code = CodeOf(kind, field);
            EXPECT_EQ(OwnValue(ours.at(handle), code), testing::NormalisedValue(code, value.dump()));
        }
    }
}

// A twin written by a later release of the CAD program gives the versions of the node, of its
// expression and of its kind as that release numbers them: they are left out of the comparison.
std::vector<std::string> WithoutVersions(const std::vector<std::string>& groups) {
    std::vector<std::string> out;
    bool afterMarker = false;
    for (const std::string& g : groups) {
        const bool version = g.starts_with("98=") || g.starts_with("99=") ||
                             (afterMarker && (g.starts_with("90=") || g.starts_with("91=")));
        afterMarker = (g.starts_with("100=") && g != "100=AcDbEvalExpr") || (afterMarker && g.starts_with("90="));
        if (!version) out.push_back(g);
    }
    return out;
}

TEST(SolidHistoryNodes, TheBoxReadsAsTheTwinOfItsDrawing) {
    const auto twin = testing::KindGroups(testing::ReadText(Corpus() / "2018/TS1.dxf"), kKinds);
    ASSERT_GT(twin.size(), 20u);
    const auto ours = testing::KindGroupsOfDwg(testing::ReadBytes(Corpus() / "2000/TS1.dwg"), kKinds);
    EXPECT_EQ(WithoutVersions(ours), WithoutVersions(twin));
}

struct Drawing {
    const char* file;
    std::size_t nodes;
};
constexpr Drawing kDrawings[] = {{"2000/TS1.dwg", 1}, {"2000/Cone.dwg", 1}, {"2007/ATMOS-DC22S.dwg", 92}};

TEST(SolidHistoryNodes, DecodedAsTheIndependentReaderSeesThem) {
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> files;
    for (const Drawing& d : kDrawings) files.push_back(Corpus() / d.file);
    const auto theirs = IndependentNodes(files);
    ASSERT_EQ(theirs.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(kDrawings[i].file);
        ASSERT_EQ(theirs[i].size(), kDrawings[i].nodes);
        ExpectDecodedAsTheIndependentReaderSees(testing::KindGroupsOfDwg(testing::ReadBytes(files[i]), kKinds),
                                                theirs[i]);
    }
}

// DWG→DWG and DXF→DWG saves in the versions of confirmed layout keep the nodes: this reader reads
// them back as in the source, the independent one as in the CAD program's DWG of the drawing.
TEST(SolidHistoryNodes, SavedFromDwgAndDxfReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    struct Save {
        const char* source;
        OdDb::DwgVersion version;
        const char* dwgOfSource;
    };
    const Save saves[] = {
        {"2000/TS1.dwg", OdDb::vAC18, "2000/TS1.dwg"},
        {"2000/TS1.dwg", OdDb::vAC27, "2000/TS1.dwg"},
        {"2018/TS1.dxf", OdDb::vAC15, "2000/TS1.dwg"},
        {"2018/TS1.dxf", OdDb::vAC24, "2000/TS1.dwg"},
        {"2000/Cone.dwg", OdDb::vAC21, "2000/Cone.dwg"},
        {"2000/Cone.dwg", OdDb::vAC24, "2000/Cone.dwg"},
        {"2007/ATMOS-DC22S.dwg", OdDb::vAC15, "2007/ATMOS-DC22S.dwg"},
        {"2007/ATMOS-DC22S.dwg", OdDb::vAC24, "2007/ATMOS-DC22S.dwg"},
        {"2007/ATMOS-DC22S.dwg", OdDb::vAC27, "2007/ATMOS-DC22S.dwg"},
    };
    std::vector<fs::path> files, sources;
    std::vector<std::vector<std::string>> saved;
    for (const Save& s : saves) {
        SCOPED_TRACE(std::string(s.source) + " as " + odDbVersionName(s.version));
        const testing::SavedDrawing save = testing::SavedOnce(Corpus() / s.source, s.version, env.tempDir());
        const fs::path& file = save.file;
        for (const std::string& kind : kKinds)
            EXPECT_EQ(save.said.find(" " + kind + " left out"), std::string::npos) << save.said;
        const auto expected = fs::path(s.source).extension() == ".dxf"
                                  ? testing::KindGroups(testing::ReadText(Corpus() / s.source), kKinds)
                                  : testing::KindGroupsOfDwg(testing::ReadBytes(Corpus() / s.source), kKinds);
        ASSERT_FALSE(expected.empty());
        saved.push_back(testing::KindGroupsOfDwg(testing::ReadBytes(file), kKinds));
        EXPECT_EQ(saved.back(), expected);
        files.push_back(file);
        sources.push_back(Corpus() / s.dwgOfSource);
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = IndependentNodes(files), theirs = IndependentNodes(sources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(std::string(saves[i].source) + " as " + odDbVersionName(saves[i].version));
        ASSERT_EQ(ours[i].size(), theirs[i].size());
        // The DXF twin numbers the versions as its later release does.
        if (fs::path(saves[i].source).extension() != ".dxf") {
            EXPECT_EQ(ours[i], theirs[i]);
        }
        ExpectDecodedAsTheIndependentReaderSees(saved[i], ours[i]);
    }
}

}  // namespace
}  // namespace dwgio
