// Materials, suns and render presets: read from DWG with the values of their DXF twins in the
// versions the corpus confirms, kept as data elsewhere; saved from DWG and DXF and read back the
// same by this reader and the independent one; saved as DXF they read the same in ezdxf as the
// twins do.
#include <gtest/gtest.h>

#include <algorithm>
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

// Each material's, sun's and render preset's groups from its own subclass marker on (a proxy's
// marker for one kept as data), numbers printed alike, its kind and handle first; in handle order.
std::vector<std::string> OwnGroups(const std::string& asciiDxf) {
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(asciiDxf));
    std::vector<std::string> out;
    for (const auto& [handle, o] : contents.objects) {
        if (o.type != "MATERIAL" && o.type != "SUN" && o.type != "RAPIDRTRENDERSETTINGS") continue;
        out.push_back(o.type + " 5=" + handle);
        bool own = false;
        for (const testing::Group& g : o.groups) {
            own = own || (g.code == 100 && g.value != "AcDbEntity");
            if (!own || g.code >= 1000) continue;
            out.push_back(std::to_string(g.code) + "=" + testing::NormalisedValue(g.code, g.value));
        }
    }
    return out;
}

std::vector<std::string> OwnGroupsOfDwg(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(file);
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return OwnGroups(BinaryDxfToAscii(read.dxf));
}

std::vector<std::string> OwnGroupsOfDxf(const fs::path& file) { return OwnGroups(testing::ReadText(file)); }

// What one DXF writer names and another leaves to its default: the mappers' projection 2, named
// by the twins of R13/R14-era writers only.
const std::vector<std::string> kNamedProjections = {"73=2", "78=2", "172=2", "176=2", "270=2", "274=2"};
// A sun's true colour, which files before AC1018 do not hold (they have its index alone).
const std::vector<std::string> kSunTrueColor = {"421=16777215"};
// The twins of an early AC1032 writer name the diffuse map's source 1, which is the default, and
// leave the mappers' projection 1 unnamed, which later writers name (as the AC1027 twin of
// gh109_1 does).
const std::vector<std::string> kDiffuseSource = {"72=1"};
const std::vector<std::string> kProjectionsOne = {"73=1", "78=1", "172=1", "176=1", "270=1", "274=1"};
// The AC1024 sun's shadow type: 2 in the file (as the independent reader reads it too), 0 in the
// twin's DXF.
const std::vector<std::string> kTwinShadowType = {"70=0"};
const std::vector<std::string> kFileShadowType = {"70=2"};

std::vector<std::string> Without(std::vector<std::string> groups, const std::vector<std::string>& dropped) {
    std::erase_if(groups, [&](const std::string& g) { return std::ranges::find(dropped, g) != dropped.end(); });
    return groups;
}

// A material's fields that files before AC1021 do not hold: translucence, self-illumination,
// reflectivity, illumination model, channels and mode.
std::vector<std::string> WithoutAc1021Fields(std::vector<std::string> groups) {
    static constexpr std::string_view kCodes[] = {"148=", "149=", "468=", "93=", "94=", "282="};
    std::erase_if(groups, [](const std::string& g) {
        return std::ranges::any_of(kCodes, [&](std::string_view code) { return g.starts_with(code); });
    });
    return groups;
}

std::vector<std::string> OfKind(const std::vector<std::string>& groups, std::string_view kind) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& g : groups) {
        if (g.find(" 5=") != std::string::npos) in = g.starts_with(kind);
        if (in) out.push_back(g);
    }
    return out;
}

TEST(MaterialsAndSuns, DecodedGroupsEqualTheTwins) {
    static const std::vector<std::string> kNothing;
    struct Case {
        const char* dwg;
        const char* twin;
        const char* kind;  // null: every material and sun
        const std::vector<std::string>& droppedFromTwin;
        const std::vector<std::string>& droppedFromOurs = kNothing;
    };
    static const Case kCases[] = {
        {"example_2000.dwg", "example_2000.dxf", "MATERIAL", kNothing},
        {"example_2004.dwg", "example_2004.dxf", "MATERIAL", kNothing},
        {"example_2007.dwg", "example_2007.dxf", nullptr, kNothing},
        {"example_2013.dwg", "example_2013.dxf", nullptr, kNothing},
        {"example_2018.dwg", "example_2018.dxf", nullptr, kNothing},
        {"2004/material.dwg", "2004/material.dxf", nullptr, kNothing},
        {"2010/gh209_1.dwg", "2010/gh209_1.dxf", "MATERIAL", kNothing},
        {"2013/gh109_1.dwg", "2013/gh109_1.dxf", "MATERIAL", kNothing},
        {"2018/LiveSection1.dwg", "2018/LiveSection1.dxf", "MATERIAL", kNothing},
        {"2018/Leader.dwg", "2018/Leader.dxf", "MATERIAL", kDiffuseSource, kProjectionsOne},
        {"2018/Constraints.dwg", "2018/Constraints.dxf", "MATERIAL", kDiffuseSource, kProjectionsOne},
        {"2013/gh109_1.dwg", "2013/gh109_1.dxf", "RAPIDRTRENDERSETTINGS", kNothing},
        {"example_r14.dwg", "example_r14.dxf", "MATERIAL", kNamedProjections},
        // DXF before AC1021 holds no sun: the AC1021 twin of the same drawing has its values.
        {"example_r14.dwg", "example_2007.dxf", "SUN", kSunTrueColor},
        {"example_2000.dwg", "example_2007.dxf", "SUN", kSunTrueColor},
        {"example_2004.dwg", "example_2007.dxf", "SUN", kNothing},
        {"2010/gh209_1.dwg", "2010/gh209_1.dxf", "SUN", kTwinShadowType, kFileShadowType},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.dwg) + " " + (c.kind ? c.kind : ""));
        auto twin = Without(OwnGroupsOfDxf(Corpus() / c.twin), c.droppedFromTwin);
        auto ours = Without(OwnGroupsOfDwg(Corpus() / c.dwg), c.droppedFromOurs);
        if (c.kind) {
            twin = OfKind(twin, c.kind);
            ours = OfKind(ours, c.kind);
        }
        ASSERT_GT(twin.size(), 1u);
        EXPECT_EQ(ours, twin);
    }
}

// Before AC1021 materials have no translucence, self-illumination, reflectivity, illumination
// model, channels or mode: the twin of the version's form.
const char* TwinOfVersion(OdDb::DwgVersion v) { return v < OdDb::vAC21 ? "example_2000.dxf" : "example_2013.dxf"; }

// What a save in the version keeps: the twin's materials, and its sun (with its index alone before
// AC1018).
std::vector<std::string> ExpectedAfterSave(OdDb::DwgVersion v) {
    std::vector<std::string> expected = OfKind(OwnGroupsOfDxf(Corpus() / TwinOfVersion(v)), "MATERIAL");
    const auto sun = Without(OfKind(OwnGroupsOfDxf(Corpus() / "example_2013.dxf"), "SUN"),
                             v < OdDb::vAC18 ? kSunTrueColor : std::vector<std::string>{});
    expected.insert(expected.end(), sun.begin(), sun.end());
    return expected;
}

// DWG->DWG and DXF->DWG saves keep them in every version, and both readers read them back with the
// values they read in the source.
TEST(MaterialsAndSuns, SavedFromDwgAndDxfReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files, sources;
    testing::ForEachSave({Corpus() / "example_2013.dwg", Corpus() / "example_2013.dxf"}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) {
                             const OdDb::DwgVersion v = save.version;
                             EXPECT_EQ(save.said.find("SUN"), std::string::npos) << save.said;
                             EXPECT_EQ(save.said.find("MATERIAL"), std::string::npos) << save.said;
                             EXPECT_EQ(OfKind(OwnGroupsOfDwg(save.file), "MATERIAL"),
                                       OfKind(ExpectedAfterSave(v), "MATERIAL"));
                             EXPECT_EQ(OfKind(OwnGroupsOfDwg(save.file), "SUN"), OfKind(ExpectedAfterSave(v), "SUN"));
                             if (v >= OdDb::vAC21) {
                                 files.push_back(save.file);
                                 sources.push_back(Corpus() / "example_2013.dwg");
                             }
                         });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files), theirs = testing::IndependentObjectValues(sources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_EQ(theirs[i].size(), 5u);
        EXPECT_EQ(ours[i], theirs[i]);
    }
}

// The AC1024 sun, read from its DWG or from the twin, saved in each version: kept with the values of
// its source, where the independent reader reads what it reads in the source DWG.
TEST(MaterialsAndSuns, TheAc1024SunSavedInEachVersionReadsBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files;
    const fs::path dwg = Corpus() / "2010/gh209_1.dwg", dxf = Corpus() / "2010/gh209_1.dxf";
    const auto sunOfDwg = OfKind(OwnGroupsOfDwg(dwg), "SUN"), sunOfDxf = OfKind(OwnGroupsOfDxf(dxf), "SUN");
    ASSERT_GT(sunOfDwg.size(), 1u);
    ASSERT_GT(sunOfDxf.size(), 1u);
    testing::ForEachSave({dwg, dxf}, env.tempDir(), [&](const testing::SavedDrawing& save) {
        const bool fromDwg = save.source == dwg;
        EXPECT_EQ(save.said.find("SUN"), std::string::npos) << save.said;
        EXPECT_EQ(OfKind(OwnGroupsOfDwg(save.file), "SUN"),
                  Without(fromDwg ? sunOfDwg : sunOfDxf,
                          save.version < OdDb::vAC18 ? kSunTrueColor : std::vector<std::string>{}));
        if (fromDwg) files.push_back(save.file);
    });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files);
    const auto source = testing::IndependentObjectValues({Corpus() / "2010/gh209_1.dwg"});
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(source.size(), 1u);
    const nlohmann::json expected = testing::RowsOfKind(source[0], "SUN");
    ASSERT_EQ(expected.size(), 1u);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(testing::RowsOfKind(ours[i], "SUN"), expected);
    }
}

// AC1032 drawings saved in each earlier version keep their materials: both readers read them back
// with the values of the twin and of the source (those of the version's form).
TEST(MaterialsAndSuns, SavedFromAc1032InEarlierVersionsReadBackInBothReaders) {
    struct Case {
        const char* dwg;
        const char* twin;
        const std::vector<std::string>& droppedFromTwin;
        const std::vector<std::string>& droppedFromOurs;
    };
    static const std::vector<std::string> kNothing;
    static const Case kCases[] = {
        {"2018/LiveSection1.dwg", "2018/LiveSection1.dxf", kNothing, kNothing},
        {"2018/Leader.dwg", "2018/Leader.dxf", kDiffuseSource, kProjectionsOne},
    };
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files, sources;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwg);
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / c.dwg);
        const auto twin = OfKind(Without(OwnGroupsOfDxf(Corpus() / c.twin), c.droppedFromTwin), "MATERIAL");
        ASSERT_GT(twin.size(), 1u);
        for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC24, OdDb::vAC27}) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            const fs::path file = testing::SavedAsDwgFile(*db, v, env.tempDir(), c.dwg);
            const std::string said = testing::AllSaid(services.warnings);
            EXPECT_EQ(said.find("MATERIAL"), std::string::npos) << said;
            EXPECT_EQ(OfKind(Without(OwnGroupsOfDwg(file), c.droppedFromOurs), "MATERIAL"),
                      v < OdDb::vAC21 ? WithoutAc1021Fields(twin) : twin);
            // The independent reader gives earlier files' materials no values for those fields.
            if (v < OdDb::vAC21) continue;
            files.push_back(file);
            sources.push_back(Corpus() / c.dwg);
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files), theirs = testing::IndependentObjectValues(sources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_EQ(theirs[i].size(), 3u);
        EXPECT_EQ(ours[i], theirs[i]);
    }
}

// Render presets saved from the DWG and the DXF of their drawing as AC1027 read back with the
// twin's groups, and the independent reader reads in them what it reads in the source; other
// versions leave them out and say so.
TEST(MaterialsAndSuns, RenderPresetsSavedAsAc1027ReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    const auto twin = OfKind(OwnGroupsOfDxf(Corpus() / "2013/gh109_1.dxf"), "RAPIDRTRENDERSETTINGS");
    ASSERT_GT(twin.size(), 1u);
    std::vector<fs::path> files, sources;
    testing::ForEachSave({Corpus() / "2013/gh109_1.dwg", Corpus() / "2013/gh109_1.dxf"}, env.tempDir(),
                         [&](const testing::SavedDrawing& save) {
                             const bool kept = save.version == OdDb::vAC27;
                             EXPECT_EQ(save.said.find("6 RAPIDRTRENDERSETTINGS left out") == std::string::npos, kept)
                                 << save.said;
                             if (!kept) return;
                             EXPECT_EQ(OfKind(OwnGroupsOfDwg(save.file), "RAPIDRTRENDERSETTINGS"), twin);
                             files.push_back(save.file);
                             sources.push_back(Corpus() / "2013/gh109_1.dwg");
                         });
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto ours = testing::IndependentObjectValues(files), theirs = testing::IndependentObjectValues(sources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        const nlohmann::json expected = testing::RowsOfKind(theirs[i], "RAPIDRTRENDERSETTINGS");
        ASSERT_EQ(expected.size(), 6u);
        EXPECT_EQ(testing::RowsOfKind(ours[i], "RAPIDRTRENDERSETTINGS"), expected);
    }
}

// Read from DWG and saved as DXF of its version, they read in ezdxf as the twin does.
TEST(MaterialsAndSuns, SavedDxfReadsInEzdxfAsTheTwin) {
    struct Case {
        const char* dwg;
        const char* twin;
        std::size_t objects;
    };
    static const Case kCases[] = {{"example_2007.dwg", "example_2007.dxf", 5},
                                  {"example_2013.dwg", "example_2013.dxf", 5},
                                  {"2018/LiveSection1.dwg", "2018/LiveSection1.dxf", 3}};
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files;
    for (const Case& c : kCases) {
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / c.dwg);
        files.push_back(testing::SavedToFile(*db, OdDb::kDxf, db->originalFileVersion(),
                                             env.tempDir() / (fs::path(c.dwg).stem().string() + ".dxf")));
        files.push_back(Corpus() / c.twin);
    }
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_materials_suns.py", files);
    ASSERT_EQ(rows.size(), files.size());
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].dwg);
        ASSERT_EQ(rows[2 * i + 1]["objects"].size(), kCases[i].objects);
        EXPECT_EQ(testing::RoundedValues(rows[2 * i]["objects"]), testing::RoundedValues(rows[2 * i + 1]["objects"]));
    }
}

// A sun read from a DXF file without a classes section is saved with the class record it needs,
// where both readers find it with its values (its index alone before AC1018).
TEST(MaterialsAndSuns, ASunFromADxfWithoutClassesIsSavedWithItsClass) {
    const std::string dxf =
        "0\nSECTION\n2\nOBJECTS\n0\nSUN\n5\n1B1\n100\nAcDbSun\n90\n1\n290\n1\n63\n7\n421\n16777215\n"
        "40\n1.5\n291\n1\n91\n2458383\n92\n54000000\n292\n0\n70\n0\n71\n256\n280\n1\n0\nENDSEC\n0\nEOF\n";
    velmora::testing::TempEnvironment env;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(services, dxf);
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC27}) {
        SCOPED_TRACE(odDbVersionName(v));
        services.warnings.clear();
        files.push_back(
            testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg")));
        EXPECT_EQ(testing::AllSaid(services.warnings).find("SUN"), std::string::npos)
            << testing::AllSaid(services.warnings);
        EXPECT_EQ(OwnGroupsOfDwg(files.back()),
                  Without(OwnGroups(dxf), v < OdDb::vAC18 ? kSunTrueColor : std::vector<std::string>{}));
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const nlohmann::json sun = {
        {"kind", "SUN"},    {"handle", "1B1"},  {"class_version", 1},    {"is_on", 1},
        {"intensity", 1.5}, {"has_shadow", 1},  {"julian_day", 2458383}, {"msecs", 54000000},
        {"is_dst", 0},      {"shadow_type", 0}, {"shadow_mapsize", 256}, {"shadow_softness", 1}};
    const auto values = testing::IndependentObjectValues(files);
    ASSERT_EQ(values.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(values[i], nlohmann::json::array({sun}));
    }
}

}  // namespace
}  // namespace dwgio
