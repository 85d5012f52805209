// Proxies and clip boundaries saved as DWG: read from DXF or DWG, written in every version, read
// back with the same data; the independent reader opens the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/io/dwg/dwg_reader.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_encoder.h"
#include "platform/drawingsdk/io/dwg/sections/proxy_data.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/run_command.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using dwgio::DwgVersion;

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString& text) override { warnings += text.toUtf8() + "\n"; }
    std::string warnings;
};

struct Kept {
    std::string type;
    dwgio::ProxyData proxy;  // proxies
    std::string groups;      // clip boundaries: their own groups
};

// Proxies and clip boundaries by handle.
std::map<std::uint64_t, Kept> KeptObjects(OdDbDatabase& db) {
    std::map<std::uint64_t, Kept> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.openObject();
        if (!o) return;
        const std::string type = o->dxfName().toUtf8();
        if (type != "ACAD_PROXY_OBJECT" && type != "ACAD_PROXY_ENTITY" && type != "SPATIAL_FILTER") return;
        const dwgio::ObjectGroups groups = dwgio::CaptureGroups(o.get(), OdDb::vAC32);
        Kept k{type, {}, {}};
        if (type == "SPATIAL_FILTER") {
            for (const auto& g : groups.all().Subclass("AcDbSpatialFilter")) {
                k.groups += std::to_string(g.code) + "=" +
                            (g.isText ? g.text : std::to_string(g.real + double(g.integer))) + " ";
            }
        } else {
            std::string why;
            EXPECT_TRUE(dwgio::ProxyDataOf(
                groups.all().Subclass(type == "ACAD_PROXY_ENTITY" ? "AcDbProxyEntity" : "AcDbProxyObject"), k.proxy,
                why))
                << why;
        }
        out[o->getDbHandle().value()] = k;
    });
    return out;
}

std::string ClassOf(OdDbDatabase& db, std::int32_t number) {
    const auto& classes = db.dxfClasses();
    const std::size_t i = static_cast<std::size_t>(number - 500);
    return number >= 500 && i < classes.size() ? classes[i].dxfName.toUtf8() : std::string("(none)");
}

// What a version cannot hold: data given as DXF groups, texts kept apart (AC1021+ data) before
// AC1021, and objects of unknown classes kept whole as read from DWG (version 0) in another version.
bool Holds(const dwgio::ProxyData& p, OdDbDatabase& source, OdDb::DwgVersion v) {
    const bool dxfGroups = p.dxfFormat && p.data.bits == 0 && p.strings.bits == 0;
    const bool whole = p.hasVersion && p.dwgVersion == 0;
    return !dxfGroups && (p.strings.bits == 0 || v >= OdDb::vAC21) && (!whole || source.originalFileVersion() == v);
}

fs::path Save(OdDbDatabase& db, OdDb::DwgVersion v, const fs::path& file) {
    OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
    db.writeFile(stream.get(), OdDb::kDwg, v);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream->data().data()),
               static_cast<std::streamsize>(stream->data().size()));
    return file;
}

// How many objects of each of these kinds a DXF file holds, as ezdxf reads it.
std::map<std::string, int> EzdxfCounts(const fs::path& file, const std::vector<std::string>& kinds) {
    std::vector<std::string> arguments{"/usr/bin/python3", "-c",
                                       "import sys, ezdxf\n"
                                       "doc = ezdxf.readfile(sys.argv[1])\n"
                                       "kinds = [e.dxftype() for e in doc.entitydb.values()]\n"
                                       "for k in sys.argv[2:]: print(k, kinds.count(k))\n",
                                       file.string()};
    arguments.insert(arguments.end(), kinds.begin(), kinds.end());
    std::istringstream lines(velmora::testing::RunCommand(arguments).output);
    std::map<std::string, int> out;
    std::string kind;
    for (int n = 0; lines >> kind >> n;) out[kind] = n;
    return out;
}

std::map<std::string, int> DatabaseCounts(OdDbDatabase& db, const std::vector<std::string>& kinds) {
    std::map<std::string, int> out;
    for (const std::string& k : kinds) out[k] = 0;
    db.forEachObject([&](const OdDbObjectId& id) {
        if (OdDbObjectPtr o = id.openObject(); o && out.count(o->dxfName().toUtf8())) ++out[o->dxfName().toUtf8()];
    });
    return out;
}

// Kinds of the program's own that the reader keeps as data go by their own type name, in the
// database and in a saved DXF, as in the DXF the program wrote; they do not pose as proxies. (The
// twins are of older DXF versions, which leave some kinds out: only those they hold are compared.)
TEST(DwgProxies, KindsKeptAsDataKeepTheirTypeName) {
    velmora::testing::TempEnvironment env;
    const fs::path corpus = velmora::testing::SamplesDir("corpus");
    for (const char* name : {"example_2000", "example_2013"}) {
        SCOPED_TRACE(name);
        auto twin = EzdxfCounts(corpus / (std::string(name) + ".dxf"),
                                {"LIGHT", "MATERIAL", "SUN", "ACDBASSOCNETWORK", "ACAD_EVALUATION_GRAPH"});
        std::erase_if(twin, [](const auto& count) { return count.second == 0; });
        ASSERT_TRUE(twin.count("LIGHT") && twin.count("MATERIAL")) << ::testing::PrintToString(twin);
        twin["ACAD_PROXY_ENTITY"] = 0;
        twin["ACAD_PROXY_OBJECT"] = 0;
        std::vector<std::string> kinds;
        for (const auto& [kind, count] : twin) kinds.push_back(kind);

        Services services;
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view((corpus / (std::string(name) + ".dwg")).string())));
        EXPECT_EQ(DatabaseCounts(*db, kinds), twin);

        const fs::path saved =
            dwgio::testing::SavedToFile(*db, OdDb::kDxf, OdDb::vAC32, env.tempDir() / (std::string(name) + ".dxf"));
        EXPECT_EQ(EzdxfCounts(saved, kinds), twin);
        OdDbDatabasePtr back = services.createDatabase(false);
        back->readFile(OdString(std::string_view(saved.string())));
        EXPECT_EQ(DatabaseCounts(*back, kinds), twin);
    }
}

// The viewport entity headers of an R2000 file (a control object and a record per viewport) are
// kept under their own names, saved again as read in an R2000 file, where the header variables
// name their table, and left out of DXF and later versions, which have no place for them.
TEST(DwgProxies, ViewportEntityHeadersStayInSavesOfTheirOwnVersion) {
    velmora::testing::TempEnvironment env;
    const std::vector<std::string> kinds = {"VIEWPORT_ENTITY_HEADER_TABLE", "VIEWPORT_ENTITY_HEADER",
                                            "ACAD_PROXY_OBJECT"};
    const std::map<std::string, int> kept = {
        {"VIEWPORT_ENTITY_HEADER_TABLE", 1}, {"VIEWPORT_ENTITY_HEADER", 2}, {"ACAD_PROXY_OBJECT", 0}};
    const std::map<std::string, int> none = {
        {"VIEWPORT_ENTITY_HEADER_TABLE", 0}, {"VIEWPORT_ENTITY_HEADER", 0}, {"ACAD_PROXY_OBJECT", 0}};
    Services services;
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view((velmora::testing::SamplesDir("corpus") / "example_2000.dwg").string())));
    ASSERT_EQ(DatabaseCounts(*db, kinds), kept);
    EXPECT_EQ(dwgio::EncodeDwgSections(*db, DwgVersion::R2000).keyHandles[10], 0x2D1u);

    const fs::path dxf = dwgio::testing::SavedToFile(*db, OdDb::kDxf, OdDb::vAC15, env.tempDir() / "example_2000.dxf");
    EXPECT_EQ(EzdxfCounts(dxf, kinds), none);
    for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
        SCOPED_TRACE(odDbVersionName(v));
        services.warnings.clear();
        const fs::path file =
            Save(*db, v, env.tempDir() / (std::string("example_2000_") + odDbVersionName(v) + ".dwg"));
        OdDbDatabasePtr back = services.createDatabase(false);
        back->readFile(OdString(std::string_view(file.string())));
        EXPECT_EQ(DatabaseCounts(*back, kinds), v == OdDb::vAC15 ? kept : none);
        EXPECT_EQ(services.warnings.find("ACAD_PROXY_OBJECT"), std::string::npos) << services.warnings;
        EXPECT_EQ(services.warnings.find("VIEWPORT_ENTITY_HEADER"), std::string::npos) << services.warnings;
    }
}

TEST(DwgProxies, ProxiesAndClipBoundariesFromDxfReadBackTheSameInEveryVersion) {
    velmora::testing::TempEnvironment env;
    const fs::path samples = velmora::testing::SamplesDir("");
    std::vector<fs::path> written, baselines;
    std::vector<bool> proxyGraphics;
    int compared = 0;
    for (const char* name : {"corpus/r14/Leader.dxf", "corpus/2010/gh209_1.dxf", "corpus/2013/gh109_1.dxf",
                             "corpus/2018/Constraints.dxf", "dxf/xclip.dxf", "corpus/2018/Constraints.dwg"}) {
        SCOPED_TRACE(name);
        Services services;
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(std::string_view((samples / name).string())));
        const auto before = KeptObjects(*db);
        ASSERT_FALSE(before.empty());
        for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            const fs::path file = env.tempDir() / (fs::path(name).stem().string() + "_" + odDbVersionName(v) + ".dwg");
            Save(*db, v, file);
            OdDbDatabasePtr back = services.createDatabase(false);
            back->readFile(OdString(std::string_view(file.string())));
            const auto after = KeptObjects(*back);
            bool leftOut = false, graphics = false;
            for (const auto& [handle, k] : before) {
                SCOPED_TRACE(std::to_string(handle));
                auto it = after.find(handle);
                if (k.type != "SPATIAL_FILTER" && !Holds(k.proxy, *db, v)) {
                    EXPECT_TRUE(it == after.end());
                    leftOut = true;
                    continue;
                }
                if (it == after.end()) {
                    ADD_FAILURE() << k.type << " missing; the save said: " << services.warnings;
                    continue;
                }
                EXPECT_EQ(it->second.type, k.type);
                EXPECT_EQ(it->second.groups, k.groups);
                dwgio::ProxyData expected = k.proxy;
                // R14 files did not say which version their proxies' data has: it is R14 data.
                if (!expected.hasVersion && k.type != "SPATIAL_FILTER") {
                    expected.hasVersion = true;
                    expected.dwgVersion = OdDb::vAC14;
                }
                // What the save left out is not pointed at.
                for (auto& [code, referenced] : expected.references) {
                    if (back->getOdDbObjectId(OdDbHandle(referenced)).isNull()) referenced = 0;
                }
                EXPECT_TRUE(it->second.proxy == expected)
                    << "class " << it->second.proxy.classId << " data bits " << it->second.proxy.data.bits << "/"
                    << expected.data.bits << " references " << it->second.proxy.references.size() << "/"
                    << expected.references.size();
                if (k.type != "SPATIAL_FILTER") {
                    EXPECT_EQ(ClassOf(*back, it->second.proxy.classId), ClassOf(*db, k.proxy.classId));
                }
                graphics = graphics || !k.proxy.graphics.empty();
                ++compared;
            }
            EXPECT_EQ(leftOut, services.warnings.find("ACAD_PROXY") != std::string::npos) << services.warnings;
            written.push_back(file);
            proxyGraphics.push_back(graphics);
        }
        // The same drawing without them: what the independent reader says of the rest.
        db->forEachObject([&](const OdDbObjectId& id) {
            if (!before.count(id.getHandle().value())) return;
            if (OdDbObjectPtr o = id.openObject()) o->erase();
        });
        for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
            baselines.push_back(Save(
                *db, v, env.tempDir() / (fs::path(name).stem().string() + "_without_" + odDbVersionName(v) + ".dwg")));
        }
    }
    EXPECT_GT(compared, 400);

    if (auto why = dwgio::testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    const auto views = dwgio::testing::ReadWithIndependentDwgReader(written);
    const auto reference = dwgio::testing::ReadWithIndependentDwgReader(baselines);
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string());
        EXPECT_EQ(views[i].failure, "");
        // It takes no data bits from a proxy entity that has graphics (flag 64, a value out of
        // bounds), as it does on real files with custom entities; that alone is accepted.
        const unsigned accepted = reference[i].error | (proxyGraphics[i] ? 64u : 0u);
        EXPECT_EQ(views[i].error & ~accepted, 0u)
            << "error flags " << views[i].error << ", without them " << reference[i].error;
    }
}

// A proxy whose sizes claim more than it holds is left out and named, in every version; one of a
// class that shares its DXF name with an earlier class (as some applications' classes do) is
// written under its own class.
TEST(DwgProxies, ProxiesOfSmallDrawingsAreWrittenOrReported) {
    struct Case {
        const char* what;
        const char* classes;  // after MY_THING, class 500
        const char* bits;     // the proxy's data size, of class 501 where a second class is listed
        bool written;
    };
    const Case cases[] = {
        {"damaged", "", "91\n500\n95\n25\n70\n0\n93\n1000\n", false},
        {"second class of a name", "0\nCLASS\n1\nMY_THING\n2\nMyOtherThing\n3\nMine\n90\n0\n91\n1\n280\n1\n281\n0\n",
         "91\n501\n95\n25\n70\n0\n93\n16\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dxf =
            std::string(
                "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n9\n$HANDSEED\n5\n200\n0\nENDSEC\n"
                "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nMY_THING\n2\nMyThing\n3\nMine\n90\n0\n91\n1\n280\n1\n"
                "281\n0\n") +
            c.classes +
            "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n3\nTHING\n"
            "350\n1A0\n0\nACAD_PROXY_OBJECT\n5\n1A0\n330\nC\n100\nAcDbProxyObject\n90\n499\n" +
            c.bits + "310\nDEAD\n330\nC\n94\n0\n0\nENDSEC\n0\nEOF\n";
        Services services;
        OdDbDatabasePtr db = services.createDatabase(false);
        odDxfRead(*db, reinterpret_cast<const std::uint8_t*>(dxf.data()), dxf.size(), nullptr);
        for (OdDb::DwgVersion v : dwgio::testing::kSavedVersions) {
            SCOPED_TRACE(odDbVersionName(v));
            services.warnings.clear();
            OdSmartPtr<OdMemoryStream> stream = OdMemoryStream::createNew();
            db->writeFile(stream.get(), OdDb::kDwg, v);
            EXPECT_EQ(services.warnings.find("1 ACAD_PROXY_OBJECT left out") == std::string::npos, c.written)
                << services.warnings;
            OdDbDatabasePtr back = services.createDatabase(false);
            odDwgRead(*back, stream->data().data(), stream->data().size(), nullptr);
            const auto kept = KeptObjects(*back);
            ASSERT_EQ(kept.count(0x1A0), c.written ? 1u : 0u);
            if (c.written) {
                EXPECT_EQ(kept.at(0x1A0).proxy.classId, 501);
                EXPECT_EQ(ClassOf(*back, 501), "MY_THING");
            }
        }
    }
}

}  // namespace
