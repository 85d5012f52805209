// Table contents and table geometries (TABLECONTENT, TABLEGEOMETRY): read from DWG with the groups
// of their DXF twins in each version the corpus pairs hold, and saved from DWG and DXF across the
// two forms cell values take (before and from AC1021) so that they read back as the twin of the
// version saved and are seen by the independent reader as in the program's own files.
#include <gtest/gtest.h>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

constexpr const char* kKinds[] = {"TABLECONTENT", "TABLEGEOMETRY"};

// The groups of each object of the kind from its first subclass marker on, numbers printed alike.
// The twins number the objects and their owners apart from the DWG files, so those handles are
// left out; the handles the objects refer to agree.
std::vector<std::string> KindGroups(const std::string& asciiDxf, const std::string& kind) {
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(asciiDxf));
    std::vector<std::string> out;
    for (const auto& [handle, o] : contents.objects) {
        if (o.type != kind) continue;
        bool body = false;
        for (const testing::Group& g : o.groups) {
            body = body || g.code == 100;
            if (!body || g.code >= 1000) continue;
            out.push_back(std::to_string(g.code) + "=" + testing::NormalisedValue(g.code, g.value));
        }
    }
    return out;
}

std::vector<std::string> KindGroupsOfDwg(const fs::path& file, const std::string& kind) {
    const auto bytes = testing::ReadBytes(file);
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return KindGroups(BinaryDxfToAscii(read.dxf), kind);
}

// Every drawing of the corpus holding these objects with the twin of its cell values' form: AC1015
// and AC1018 files hold them in the older form, AC1021 to AC1032 files in the later one. R14 DXF
// files hold no table contents: the AC1015 twin of the drawing has their values.
struct Pair {
    const char *dwg, *twin;
};
constexpr Pair kPairs[] = {{"example_r14.dwg", "example_2000.dxf"},
                           {"example_2000.dwg", "example_2000.dxf"},
                           {"example_2004.dwg", "example_2004.dxf"},
                           {"example_2007.dwg", "example_2007.dxf"},
                           {"example_2013.dwg", "example_2013.dxf"},
                           {"example_2018.dwg", "example_2018.dxf"}};

TEST(TableContentObjects, DecodedGroupsEqualTheTwins) {
    for (const Pair& pair : kPairs) {
        for (const char* kind : kKinds) {
            SCOPED_TRACE(std::string(kind) + " in " + pair.dwg);
            const auto twin = KindGroups(testing::ReadText(Corpus() / pair.twin), kind);
            ASSERT_GT(twin.size(), 900u);
            EXPECT_EQ(KindGroupsOfDwg(Corpus() / pair.dwg, kind), twin);
        }
    }
}

// DWG→DWG and DXF→DWG saves in each version of confirmed layout, within one form of cell values
// and from one form to the other, read back as the twin of the version saved.
TEST(TableContentObjects, SavedFromDwgAndDxfReadBackAsTheTwinOfTheVersion) {
    velmora::testing::TempEnvironment env;
    struct Save {
        const char* source;
        OdDb::DwgVersion version;
        // The program's DWG and DXF of the version saved; for AC1024, which has none, those of
        // AC1021 or AC1027, whose form it shares.
        const char* pairOfVersion;
    };
    const Save saves[] = {
        {"example_2013.dwg", OdDb::vAC15, "example_2000"}, {"example_2004.dxf", OdDb::vAC15, "example_2000"},
        {"example_2000.dwg", OdDb::vAC18, "example_2004"}, {"example_2013.dxf", OdDb::vAC18, "example_2004"},
        {"example_2004.dxf", OdDb::vAC21, "example_2007"}, {"example_2013.dwg", OdDb::vAC21, "example_2007"},
        {"example_2000.dwg", OdDb::vAC24, "example_2007"}, {"example_2013.dxf", OdDb::vAC24, "example_2013"},
        {"example_2000.dwg", OdDb::vAC27, "example_2013"}, {"example_2007.dxf", OdDb::vAC27, "example_2013"},
        {"example_r14.dwg", OdDb::vAC27, "example_2013"},  {"example_2018.dxf", OdDb::vAC32, "example_2018"},
        {"example_2013.dwg", OdDb::vAC32, "example_2018"}, {"example_2018.dwg", OdDb::vAC21, "example_2007"},
    };
    std::vector<fs::path> files, theirs;
    for (const Save& s : saves) {
        SCOPED_TRACE(std::string(s.source) + " as " + odDbVersionName(s.version));
        const testing::SavedDrawing save = testing::SavedOnce(Corpus() / s.source, s.version, env.tempDir());
        const fs::path& file = save.file;
        for (const std::string kind : kKinds) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(save.said.find(" " + kind + " left out"), std::string::npos) << save.said;
            const auto twin = KindGroups(testing::ReadText(Corpus() / (std::string(s.pairOfVersion) + ".dxf")), kind);
            ASSERT_FALSE(twin.empty());
            // What the save left out is not pointed at.
            const auto held = testing::HeldHandles(testing::ReadBytes(file));
            EXPECT_EQ(KindGroupsOfDwg(file, kind), testing::WithReferencesOnlyAmong(twin, held));
        }
        files.push_back(file);
        theirs.push_back(Corpus() / (std::string(s.pairOfVersion) + ".dwg"));
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> kinds(std::begin(kKinds), std::end(kKinds));
    const auto ourCounts = testing::IndependentKindCounts(files, kinds),
               theirCounts = testing::IndependentKindCounts(theirs, kinds);
    ASSERT_EQ(ourCounts.size(), files.size());
    ASSERT_EQ(theirCounts.size(), theirs.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(std::string(saves[i].source) + " as " + odDbVersionName(saves[i].version));
        for (const char* kind : kKinds) {
            ASSERT_TRUE(theirCounts[i].contains(kind)) << theirCounts[i].dump();
            EXPECT_EQ(ourCounts[i].value(kind, 0), theirCounts[i][kind].get<int>()) << ourCounts[i].dump();
        }
    }
}

}  // namespace
}  // namespace dwgio
