// Solid histories (history and sweep nodes), the subentity manager and data tables: read from DWG
// with the groups of their DXF twins in the versions the corpus confirms, saved from DWG and DXF
// in those versions and read back the same by this reader and the independent one; saved as DXF
// they read the same in ezdxf as the twins do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

using testing::Handles;
using testing::KindGroups;
using testing::KindGroupsOfDwg;

struct Pair {
    const char* kind;
    const char* dwg;
    const char* twin;  // DXF files before AC1021 hold no history: a later twin of the drawing has its values
    Handles handles;
};

// Every DWG holding the kind in a version whose layout is confirmed, with its twin.
constexpr Pair kPairs[] = {
    {"ACDBPERSSUBENTMANAGER", "example_r14.dwg", "example_2000.dxf", Handles::Same},
    {"ACDBPERSSUBENTMANAGER", "example_2000.dwg", "example_2000.dxf", Handles::Same},
    {"ACDBPERSSUBENTMANAGER", "example_2004.dwg", "example_2004.dxf", Handles::Same},
    {"ACDBPERSSUBENTMANAGER", "example_2007.dwg", "example_2007.dxf", Handles::Same},
    {"ACDBPERSSUBENTMANAGER", "example_2013.dwg", "example_2013.dxf", Handles::Same},
    {"ACDBPERSSUBENTMANAGER", "example_2018.dwg", "example_2018.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_r14.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_2000.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_2004.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_2007.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_2013.dwg", "example_2013.dxf", Handles::Same},
    {"ACSH_HISTORY_CLASS", "example_2018.dwg", "example_2018.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_r14.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_2000.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_2004.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_2007.dwg", "example_2007.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_2013.dwg", "example_2013.dxf", Handles::Same},
    {"ACSH_SWEEP_CLASS", "example_2018.dwg", "example_2018.dxf", Handles::Same},
    // The twins of R14 to AC1018 renumber the data table and the records it owns.
    {"DATATABLE", "example_r14.dwg", "example_2000.dxf", Handles::FromOwn},
    {"DATATABLE", "example_2000.dwg", "example_2000.dxf", Handles::FromOwn},
    {"DATATABLE", "example_2004.dwg", "example_2004.dxf", Handles::FromOwn},
    {"DATATABLE", "2010/gh209_1.dwg", "2010/gh209_1.dxf", Handles::Same},
    {"DATATABLE", "2000/TS1.dwg", "2000/TS1.dxf", Handles::FromOwn},
};

std::vector<std::string> TwinGroups(const Pair& p) {
    return KindGroups(testing::ReadText(Corpus() / p.twin), {p.kind}, p.handles);
}

TEST(HistoryObjects, DecodedGroupsEqualTheTwins) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(std::string(p.kind) + " in " + p.dwg);
        const auto twin = TwinGroups(p);
        ASSERT_GT(twin.size(), 5u);
        EXPECT_EQ(KindGroupsOfDwg(testing::ReadBytes(Corpus() / p.dwg), {p.kind}, p.handles), twin);
    }
}

// DWG→DWG and DXF→DWG saves in the versions of confirmed layout keep the objects; both readers
// read them back as in the source.
TEST(HistoryObjects, SavedFromDwgAndDxfReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    struct Save {
        const char* source;
        OdDb::DwgVersion version;
        std::vector<const char*> kinds;  // those the save is checked for
        const char* dwgOfSource;         // the CAD program's DWG of the same drawing
    };
    const char *manager = "ACDBPERSSUBENTMANAGER", *history = "ACSH_HISTORY_CLASS", *sweep = "ACSH_SWEEP_CLASS",
               *table = "DATATABLE";
    const Save saves[] = {
        {"example_2013.dwg", OdDb::vAC15, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2013.dwg", OdDb::vAC21, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2013.dwg", OdDb::vAC24, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2000.dwg", OdDb::vAC27, {manager, history, sweep}, "example_2000.dwg"},
        {"example_2013.dxf", OdDb::vAC27, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2013.dxf", OdDb::vAC18, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2013.dxf", OdDb::vAC32, {manager, history, sweep}, "example_2013.dwg"},
        {"example_2018.dwg", OdDb::vAC21, {manager, history, sweep}, "example_2018.dwg"},
        {"example_2000.dwg", OdDb::vAC18, {manager, table}, "example_2000.dwg"},
        {"example_2004.dwg", OdDb::vAC15, {manager, table}, "example_2004.dwg"},
        {"example_2004.dxf", OdDb::vAC24, {manager, table}, "example_2004.dwg"},
        {"example_2000.dxf", OdDb::vAC15, {manager, table}, "example_2000.dwg"},  // named by its class there
        {"example_2000.dxf", OdDb::vAC24, {table}, "example_2000.dwg"},
        {"example_2007.dxf", OdDb::vAC21, {manager}, "example_2007.dwg"},
        {"2010/gh209_1.dwg", OdDb::vAC15, {table}, "2010/gh209_1.dwg"},
        {"2010/gh209_1.dwg", OdDb::vAC21, {table}, "2010/gh209_1.dwg"},
        {"2010/gh209_1.dxf", OdDb::vAC32, {table}, "2010/gh209_1.dwg"},
        {"2000/TS1.dwg", OdDb::vAC27, {table}, "2000/TS1.dwg"},
        {"example_2004.dwg", OdDb::vAC32, {table}, "example_2004.dwg"},
        {"example_2004.dxf", OdDb::vAC21, {table}, "example_2004.dwg"},
        // Managers no twin lists: one of a cone, one of nineteen thousand longs.
        {"2000/Cone.dwg", OdDb::vAC27, {manager}, "2000/Cone.dwg"},
        {"2007/ATMOS-DC22S.dwg", OdDb::vAC15, {manager}, "2007/ATMOS-DC22S.dwg"},
        {"2007/ATMOS-DC22S.dwg", OdDb::vAC24, {manager}, "2007/ATMOS-DC22S.dwg"},
    };
    std::vector<fs::path> files, sources;
    for (const Save& s : saves) {
        SCOPED_TRACE(std::string(s.source) + " as " + odDbVersionName(s.version));
        const testing::SavedDrawing save = testing::SavedOnce(Corpus() / s.source, s.version, env.tempDir());
        const fs::path& file = save.file;
        for (const std::string kind : s.kinds) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(save.said.find(" " + kind + " left out"), std::string::npos) << save.said;
            const auto expected = fs::path(s.source).extension() == ".dxf"
                                      ? KindGroups(testing::ReadText(Corpus() / s.source), {kind})
                                      : KindGroupsOfDwg(testing::ReadBytes(Corpus() / s.source), {kind});
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(KindGroupsOfDwg(testing::ReadBytes(file), {kind}), expected);
        }
        files.push_back(file);
        sources.push_back(Corpus() / s.dwgOfSource);
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> kinds{manager, history, sweep, table};
    const auto ours = testing::IndependentKindCounts(files, kinds),
               theirs = testing::IndependentKindCounts(sources, kinds);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(std::string(saves[i].source) + " as " + odDbVersionName(saves[i].version));
        for (const char* kind : saves[i].kinds) {
            ASSERT_TRUE(theirs[i].contains(kind)) << theirs[i].dump();
            EXPECT_EQ(ours[i].value(kind, 0), theirs[i][kind].get<int>()) << ours[i].dump();
        }
    }
}

// The AC1024 data table saved in the other versions that keep texts apart: the independent reader
// reads in each its flags, size and name as in the source. (In files before AC1021 it reads no
// rows in the CAD program's tables either.)
TEST(HistoryObjects, ADataTableSavedWithTextsApartReadsInTheIndependentReaderAsTheSource) {
    velmora::testing::TempEnvironment env;
    const fs::path source = Corpus() / "2010/gh209_1.dwg";
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC21, OdDb::vAC27, OdDb::vAC32})
        files.push_back(testing::SavedAsDwgFile(*db, v, env.tempDir(), source));
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files);
    const auto theirs = testing::IndependentObjectValues({source});
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), 1u);
    const nlohmann::json expected = testing::RowsOfKind(theirs[0], "DATATABLE");
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_GT(expected[0]["num_rows"].get<int>(), 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(testing::RowsOfKind(ours[i], "DATATABLE"), expected);
    }
}

// Every group naming the data table, its kind or its class, in file order.
std::vector<std::string> DataTableNames(const std::string& asciiDxf) {
    std::vector<std::string> out;
    for (const testing::Group& g : testing::ParseAsciiDxf(asciiDxf)) {
        std::string upper = g.value;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "DATATABLE" || upper == "ACDBDATATABLE") out.push_back(std::to_string(g.code) + "=" + g.value);
    }
    return out;
}

// DXF files of R2000 name the data table by its class in its type, marker and class record, other
// versions by its own name: saves from DWG and DXF name it as the twins of the version do.
TEST(HistoryObjects, SavedAsDxfTheDataTableIsNamedAsInTheTwinOfTheVersion) {
    velmora::testing::TempEnvironment env;
    struct Twin {
        OdDb::DwgVersion version;
        const char* dxf;
    };
    for (const Twin& t : {Twin{OdDb::vAC15, "example_2000.dxf"}, Twin{OdDb::vAC18, "example_2004.dxf"}}) {
        const auto expected = DataTableNames(testing::ReadText(Corpus() / t.dxf));
        ASSERT_EQ(expected.size(), 4u);
        for (const char* source : {"example_2000.dwg", "example_2000.dxf", "example_2004.dxf"}) {
            SCOPED_TRACE(std::string(source) + " as " + odDbVersionName(t.version));
            testing::RecordingServices services;
            OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / source);
            const fs::path saved = testing::SavedToFile(*db, OdDb::kDxf, t.version, env.tempDir() / "saved.dxf");
            EXPECT_EQ(DataTableNames(testing::ReadText(saved)), expected);
        }
    }
}

// Objects read from DWG and saved as DXF read in ezdxf as in the twin.
TEST(HistoryObjects, SavedDxfReadsInEzdxfAsTheTwin) {
    velmora::testing::TempEnvironment env;
    struct Case {
        const char *dwg, *twin;
        OdDb::DwgVersion version;
    };
    const Case cases[] = {{"example_2013.dwg", "example_2013.dxf", OdDb::vAC27},
                          {"2010/gh209_1.dwg", "2010/gh209_1.dxf", OdDb::vAC24}};
    std::vector<fs::path> files;
    for (const Case& c : cases) {
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / c.dwg);
        files.push_back(testing::SavedToFile(*db, OdDb::kDxf, c.version,
                                             env.tempDir() / (fs::path(c.dwg).stem().string() + ".dxf")));
        files.push_back(Corpus() / c.twin);
    }
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_history_objects.py", files);
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < files.size(); i += 2) {
        SCOPED_TRACE(files[i + 1].filename().string());
        const auto& ours = rows[i]["objects"];
        const auto& twin = rows[i + 1]["objects"];
        ASSERT_GT(twin.size(), 0u);
        ASSERT_EQ(ours.size(), twin.size());
        for (std::size_t o = 0; o < twin.size(); ++o) {
            SCOPED_TRACE(twin[o][0].get<std::string>());
            EXPECT_EQ(ours[o][0], twin[o][0]);
            const auto& a = ours[o][1];
            const auto& b = twin[o][1];
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t t = 0; t < b.size(); ++t) {
                if (b[t][1].is_number_float()) {
                    const double x = a[t][1].get<double>(), y = b[t][1].get<double>();
                    EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::fabs(y))) << b[t][0];
                } else {
                    EXPECT_EQ(a[t], b[t]);
                }
            }
        }
    }
}

}  // namespace
}  // namespace dwgio
