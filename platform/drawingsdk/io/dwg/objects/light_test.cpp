// Lights: read from DWG with the groups of their DXF twins in the versions the corpus confirms,
// saved from DWG and DXF in those versions and read back the same by this reader and the
// independent one; saved as DXF they read the same in ezdxf as the twins do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_light.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& message) override { said += message.toUtf8() + "\n"; }
    std::string said;
};

fs::path Corpus() { return velmora::testing::SamplesDir("corpus"); }

// The groups of the drawing's light from its AcDbLight marker on, numbers printed alike (writers
// differ in how they print them), with its handle first.
std::vector<std::string> LightGroups(const std::string& asciiDxf) {
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(asciiDxf));
    std::vector<std::string> out;
    for (const auto& [handle, e] : contents.entities) {
        if (e.type != "LIGHT") continue;
        out.push_back("5=" + handle);
        bool own = false;
        for (const testing::Group& g : e.groups) {
            own = own || (g.code == 100 && g.value == "AcDbLight");
            if (!own || g.code >= 1000) continue;
            std::string v = g.value;
            while (!v.empty() && v.front() == ' ') v.erase(v.begin());
            char* end = nullptr;
            const double number = std::strtod(v.c_str(), &end);
            if (!v.empty() && *end == '\0' && g.code != 1) {
                char text[32];
                std::snprintf(text, sizeof text, "%.12g", number);
                v = text;
            }
            out.push_back(std::to_string(g.code) + "=" + v);
        }
    }
    return out;
}

std::vector<std::string> LightGroupsOfDwg(const std::vector<std::uint8_t>& bytes) {
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return LightGroups(BinaryDxfToAscii(read.dxf));
}

std::vector<std::string> LightGroupsOfTwin(const char* dxf) { return LightGroups(testing::ReadText(Corpus() / dxf)); }

// The lights' fields as a reader gives them, one JSON object a file.
std::vector<nlohmann::json> IndependentLights(const std::vector<fs::path>& files) {
    return testing::IndependentScriptRows("dwg_light_values.mjs", files, "lights");
}

std::vector<nlohmann::json> EzdxfLights(const std::vector<fs::path>& files) {
    std::vector<nlohmann::json> rows;
    for (const nlohmann::json& row : velmora::testing::EzdxfRows(
             velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_lights.py", files))
        rows.push_back(row["lights"]);
    return rows;
}

// Values equal, numbers within what a DXF file's printed digits keep.
bool SameValues(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(y));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (const auto& [key, value] : b.items()) {
            if (!a.contains(key) || !SameValues(a[key], value)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameValues(a[i], b[i])) return false;
        }
        return true;
    }
    return a == b;
}

// A point light with a named true colour, in a DXF file with or without the classes section
// that records lights.
std::string LampDxf(bool withClass) {
    std::string dxf;
    if (withClass) {
        dxf +=
            "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nLIGHT\n2\nAcDbLight\n3\nSCENEOE\n90\n1025\n91\n1\n280\n0\n281\n1\n"
            "0\nENDSEC\n";
    }
    return dxf +
           "0\nSECTION\n2\nENTITIES\n0\nLIGHT\n5\n1A1\n100\nAcDbEntity\n8\n0\n100\nAcDbLight\n90\n1\n1\nLamp\n70\n2\n"
           "290\n1\n421\n3368601\n431\nRAL CLASSIC$RAL 1000\n"
           "291\n0\n40\n2.5\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n"
           "72\n1\n292\n1\n41\n2\n42\n20\n50\n30\n51\n40\n293\n1\n73\n0\n91\n512\n280\n3\n0\nENDSEC\n0\nEOF\n";
}

// The lamp's fields as the independent reader names them (angles in radians).
nlohmann::json LampValues() {
    return {{"handle", "1A1"},
            {"class_version", 1},
            {"name", "Lamp"},
            {"type", 2},
            {"status", 1},
            {"plot_glyph", 0},
            {"intensity", 2.5},
            {"position", {{"x", 1}, {"y", 2}, {"z", 3}}},
            {"target", {{"x", 4}, {"y", 5}, {"z", 6}}},
            {"attenuation_type", 1},
            {"use_attenuation_limits", 1},
            {"attenuation_start_limit", 2},
            {"attenuation_end_limit", 20},
            {"hotspot_angle", 30 * M_PI / 180},
            {"falloff_angle", 40 * M_PI / 180},
            {"cast_shadows", 1},
            {"shadow_type", 0},
            {"shadow_map_size", 512},
            {"shadow_map_softness", 3}};
}

// The independent reader finds the lamp, with its values, in each file.
void ExpectLampInEachFile(const std::vector<fs::path>& files) {
    const auto lights = IndependentLights(files);
    ASSERT_EQ(lights.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_EQ(lights[i].size(), 1u);
        EXPECT_TRUE(SameValues(lights[i][0], LampValues())) << lights[i].dump();
    }
}

OdDbDatabasePtr ReadDxfText(Services& services, const fs::path& file, const std::string& dxf) {
    std::ofstream(file) << dxf;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    return db;
}

// Files before AC1018 give the colour as a second group 90, later ones in group 63: the twin of
// the version's form.
const char* TwinOfVersion(OdDb::DwgVersion v) { return v < OdDb::vAC18 ? "example_2000.dxf" : "example_2013.dxf"; }

TEST(Lights, DecodedGroupsEqualTheTwins) {
    struct Case {
        const char* dwg;
        const char* twin;  // the R14 drawing's DXF holds no light: the R2000 twin has its values
    };
    static const Case kCases[] = {{"example_r14.dwg", "example_2000.dxf"},
                                  {"example_2000.dwg", "example_2000.dxf"},
                                  {"example_2004.dwg", "example_2004.dxf"},
                                  {"example_2007.dwg", "example_2007.dxf"},
                                  {"example_2013.dwg", "example_2013.dxf"},
                                  {"example_2018.dwg", "example_2018.dxf"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwg);
        const auto twin = LightGroupsOfTwin(c.twin);
        ASSERT_GT(twin.size(), 20u);
        EXPECT_EQ(LightGroupsOfDwg(testing::ReadBytes(Corpus() / c.dwg)), twin);
    }
}

// The twin of AC1015 holds the colour as a colour word; read into the database and written in a
// later version it becomes the index the later twins hold, and back.
TEST(Lights, TheColourWordOfR2000FilesIsTheIndexOfLaterOnes) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / "example_2000.dxf");
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC27}) {
        SCOPED_TRACE(odDbVersionName(v));
        const fs::path saved = testing::SavedToFile(*db, OdDb::kDxf, v, env.tempDir() / "light.dxf");
        EXPECT_EQ(LightGroups(testing::ReadText(saved)), LightGroupsOfTwin(TwinOfVersion(v)));
    }
}

// DWG→DWG and DXF→DWG saves in every version keep the light; both readers read it back with the
// values they read in the source.
TEST(Lights, SavedFromDwgAndDxfReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    struct Written {
        fs::path file, source;
    };
    std::vector<Written> written;
    for (const char* source : {"example_2013.dwg", "example_2000.dxf", "example_2013.dxf"}) {
        SCOPED_TRACE(source);
        Services services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / source);
        for (OdDb::DwgVersion v : testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.said.clear();
            const fs::path file = testing::SavedAsDwgFile(*db, v, env.tempDir(), source);
            EXPECT_EQ(services.said.find("LIGHT"), std::string::npos) << services.said;
            EXPECT_EQ(LightGroupsOfDwg(testing::ReadBytes(file)), LightGroupsOfTwin(TwinOfVersion(v)));
            written.push_back(
                {file, fs::path(source).extension() == ".dwg" ? Corpus() / source : Corpus() / "example_2013.dwg"});
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<fs::path> files, sources;
    for (const Written& w : written) {
        files.push_back(w.file);
        sources.push_back(w.source);
    }
    const auto ours = IndependentLights(files), theirs = IndependentLights(sources);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), sources.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_EQ(theirs[i].size(), 1u);
        EXPECT_TRUE(SameValues(ours[i], theirs[i])) << ours[i].dump() << "\n" << theirs[i].dump();
    }
}

// A light read from DWG and saved as DXF reads in ezdxf as the twin of the saved version does.
TEST(Lights, SavedDxfReadsInEzdxfAsTheTwin) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Corpus() / "example_2013.dwg");
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC27})
        files.push_back(
            testing::SavedToFile(*db, OdDb::kDxf, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dxf")));
    files.push_back(Corpus() / TwinOfVersion(OdDb::vAC15));
    files.push_back(Corpus() / TwinOfVersion(OdDb::vAC27));
    const auto lights = EzdxfLights(files);
    ASSERT_EQ(lights.size(), 4u);
    ASSERT_EQ(lights[2].size(), 1u);
    EXPECT_EQ(lights[0], lights[2]);
    EXPECT_EQ(lights[1], lights[3]);
}

// A light read from a DXF file without a classes section is saved with the class record it needs,
// where the independent reader finds it with its values.
TEST(Lights, ALightFromADxfWithoutClassesIsSavedWithItsClass) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = ReadDxfText(services, env.tempDir() / "lamp.dxf", LampDxf(false));
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC27}) {
        SCOPED_TRACE(odDbVersionName(v));
        services.said.clear();
        files.push_back(
            testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg")));
        EXPECT_EQ(services.said.find("LIGHT"), std::string::npos) << services.said;
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    ExpectLampInEachFile(files);
}

// A named colour keeps its name and book: from AC1021 on they are texts of the string stream,
// where both readers look for them, and the fields after the colour stay in place.
TEST(Lights, ANamedColourIsSavedWhereReadersLookForItsNames) {
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = ReadDxfText(services, env.tempDir() / "lamp.dxf", LampDxf(true));
    const auto source = LightGroups(LampDxf(true));
    ASSERT_NE(std::find(source.begin(), source.end(), "431=RAL CLASSIC$RAL 1000"), source.end());
    std::vector<fs::path> files;
    for (OdDb::DwgVersion v : {OdDb::vAC18, OdDb::vAC21, OdDb::vAC27}) {
        SCOPED_TRACE(odDbVersionName(v));
        files.push_back(
            testing::SavedToFile(*db, OdDb::kDwg, v, env.tempDir() / (std::string(odDbVersionName(v)) + ".dwg")));
        EXPECT_EQ(LightGroupsOfDwg(testing::ReadBytes(files.back())), source);
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    ExpectLampInEachFile(files);
}

// A light kept as data (from a version whose layout is not confirmed) comes with a proxy's
// subclass and stays a proxy under its own name; a light of its own groups is a light.
TEST(Lights, ALightKeptAsDataStaysAProxy) {
    const std::string kept =
        "0\nSECTION\n2\nENTITIES\n0\nLIGHT\n5\n1A0\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n90\n498\n91\n"
        "500\n95\n0\n70\n0\n93\n8\n310\n00\n94\n0\n0\nLIGHT\n5\n1A1\n100\nAcDbEntity\n8\n0\n100\nAcDbLight\n90\n1\n"
        "1\nLamp\n70\n2\n0\nENDSEC\n0\nEOF\n";
    velmora::testing::TempEnvironment env;
    Services services;
    OdDbDatabasePtr db = ReadDxfText(services, env.tempDir() / "lights.dxf", kept);
    OdDbObjectPtr proxy = db->getOdDbObjectId(OdDbHandle(0x1A0)).openObject();
    OdDbObjectPtr light = db->getOdDbObjectId(OdDbHandle(0x1A1)).openObject();
    ASSERT_TRUE(proxy && light);
    EXPECT_TRUE(proxy->isKindOf(OdDbProxyEntity::desc()));
    EXPECT_EQ(proxy->dxfName(), OdString(L"LIGHT"));
    EXPECT_TRUE(light->isKindOf(OdDbLight::desc()));
}

}  // namespace
}  // namespace dwgio
