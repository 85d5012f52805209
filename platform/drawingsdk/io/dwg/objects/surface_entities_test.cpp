// Meshes and surfaces: read from DWG with the groups of their DXF twin, saved from DWG and DXF
// in every version the writer produces and read back the same by this reader and the
// independent one; a mesh has the extents and faces ezdxf reads in the twin.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_subd_mesh.h"
#include "platform/drawingsdk/db/db_surface.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/independent_dwg_reader.h"
#include "platform/drawingsdk/io/dwg/objects/kind_groups_test_support.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

fs::path Surfaces() { return velmora::testing::SamplesDir("corpus") / "2004"; }

// The kinds, each with the subclass marker its own groups follow (the modeler part before it
// is the modeler codec's and compared where it travels as text).
struct Kind {
    const char* name;
    const char* marker;
};
constexpr Kind kKinds[] = {{"MESH", "AcDbSubDMesh"},           {"EXTRUDEDSURFACE", "AcDbSurface"},
                           {"LOFTEDSURFACE", "AcDbSurface"},   {"PLANESURFACE", "AcDbSurface"},
                           {"REVOLVEDSURFACE", "AcDbSurface"}, {"SWEPTSURFACE", "AcDbSurface"}};

// Each entity of the kind from the marker on, in handle order, numbers printed alike and values
// below 1e-12 as 0 (the twin's writer prints them so), the bits of a source entity cut to the
// count before them (the twin's writer pads them with a byte of its own).
std::vector<std::string> GroupsOf(const std::string& asciiDxf, const char* kind, const char* marker) {
    const auto contents = testing::ContentsOf(testing::ParseAsciiDxf(asciiDxf));
    std::vector<std::string> out;
    for (const auto& [handle, e] : contents.entities) {
        if (e.type != kind) continue;
        out.push_back("5=" + handle);
        bool own = false;
        long bits = 0;
        std::string data;
        auto flush = [&] {
            if (data.empty()) return;
            out.push_back("310=" + data.substr(0, std::min(data.size(), static_cast<std::size_t>(bits + 7) / 8 * 2)));
            data.clear();
        };
        for (const testing::Group& g : e.groups) {
            own = own || (g.code == 100 && g.value == marker);
            if (!own || g.code >= 1000) continue;
            if (g.code == 310) {
                data += testing::NormalisedValue(g.code, g.value);
                continue;
            }
            flush();
            std::string v = testing::NormalisedValue(g.code, g.value);
            if (testing::IsNumberCode(g.code) && std::fabs(std::strtod(v.c_str(), nullptr)) < 1e-12) v = "0";
            if (g.code == 90) bits = std::atol(v.c_str());
            out.push_back(std::to_string(g.code) + "=" + v);
        }
        flush();
    }
    return out;
}

std::vector<std::string> GroupsOfDwg(const fs::path& file, const char* kind, const char* marker) {
    const auto bytes = testing::ReadBytes(file);
    const DwgReadResult read = ReadDwgAsDxf(bytes.data(), bytes.size());
    return GroupsOf(BinaryDxfToAscii(read.dxf), kind, marker);
}

std::vector<std::string> TwinGroups(const char* kind, const char* marker) {
    return GroupsOf(testing::ReadText(Surfaces() / "Surface.dxf"), kind, marker);
}

TEST(SurfaceEntities, DecodedGroupsEqualTheTwin) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const auto twin = TwinGroups(k.name, k.marker);
        ASSERT_GT(twin.size(), 3u);
        EXPECT_EQ(GroupsOfDwg(Surfaces() / "Surface.dwg", k.name, k.marker), twin);
    }
}

// DWG→DWG and DXF→DWG saves keep every kind in every version; they read back with the twin's
// groups (the modeler text too where a DXF source's text travels inside the entity), and the
// independent reader counts as many of each kind as in the CAD program's DWG.
TEST(SurfaceEntities, SavedFromDwgAndDxfReadBackInBothReaders) {
    velmora::testing::TempEnvironment env;
    std::vector<fs::path> files;
    for (const char* source : {"Surface.dwg", "Surface.dxf"}) {
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Surfaces() / source);
        const bool fromDxf = fs::path(source).extension() == ".dxf";
        for (OdDb::DwgVersion v : testing::kSavedVersions) {
            SCOPED_TRACE(std::string(source) + " as " + odDbVersionName(v));
            services.warnings.clear();
            const fs::path file = testing::SavedToFile(
                *db, OdDb::kDwg, v,
                env.tempDir() / ((fromDxf ? "from_dxf_" : "from_dwg_") + std::string(odDbVersionName(v)) + ".dwg"));
            files.push_back(file);
            for (const Kind& k : kKinds) {
                SCOPED_TRACE(k.name);
                for (const auto& w : services.warnings)
                    EXPECT_EQ(w.find(std::string(" ") + k.name + " left out"), std::string::npos) << w;
                EXPECT_EQ(GroupsOfDwg(file, k.name, k.marker), TwinGroups(k.name, k.marker));
                const bool textInside = fromDxf && v < OdDb::vAC27 && std::string_view(k.marker) == "AcDbSurface";
                if (textInside) {
                    EXPECT_EQ(GroupsOfDwg(file, k.name, "AcDbModelerGeometry"),
                              TwinGroups(k.name, "AcDbModelerGeometry"));
                }
            }
        }
    }
    if (auto why = testing::IndependentDwgReaderMissing(); !why.empty()) GTEST_SKIP() << why;
    std::vector<std::string> kinds;
    for (const Kind& k : kKinds) kinds.push_back(k.name);
    const auto theirs = testing::IndependentKindCounts({Surfaces() / "Surface.dwg"}, kinds);
    const auto ours = testing::IndependentKindCounts(files, kinds);
    const auto reference = testing::ReadWithIndependentDwgReader({Surfaces() / "Surface.dwg"});
    const auto views = testing::ReadWithIndependentDwgReader(files);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(views.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(ours[i], theirs[0]);
        EXPECT_EQ(views[i].failure, "");
        EXPECT_EQ(views[i].error & ~reference[0].error, 0u) << "error flags " << views[i].error;
    }
}

// Read from a DXF file without a classes section, every kind is saved with the class record it
// needs, and reads back as the twin has it.
TEST(SurfaceEntities, KindsFromADxfWithoutClassesAreSavedWithTheirClasses) {
    velmora::testing::TempEnvironment env;
    std::string dxf = testing::ReadText(Surfaces() / "Surface.dxf");
    const std::size_t name = dxf.find("\r\nCLASSES\r\n");
    ASSERT_NE(name, std::string::npos);
    const std::size_t begin = dxf.rfind("  0\r\nSECTION", name);
    const std::string endsec = "ENDSEC\r\n";
    dxf.erase(begin, dxf.find(endsec, name) + endsec.size() - begin);
    ASSERT_EQ(dxf.find("CLASSES"), std::string::npos);
    const fs::path source = env.tempDir() / "no_classes.dxf";
    std::ofstream(source, std::ios::binary) << dxf;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, source);
    const fs::path file = testing::SavedToFile(*db, OdDb::kDwg, OdDb::vAC18, env.tempDir() / "no_classes.dwg");
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(GroupsOfDwg(file, k.name, k.marker), TwinGroups(k.name, k.marker));
    }
}

// A mesh or surface kept as data (by a DWG reader that did not know its layout) comes with a
// proxy's subclass and stays a proxy under its own name; one of its own groups is of its class.
TEST(SurfaceEntities, KindsKeptAsDataStayProxies) {
    const std::string dxf =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nMESH\n5\n1A0\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n90\n498\n91\n500\n95\n0\n70\n0\n93\n8\n"
        "310\n00\n94\n0\n"
        "0\nSWEPTSURFACE\n5\n1A1\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n90\n498\n91\n501\n95\n0\n70\n0\n"
        "93\n8\n310\n00\n94\n0\n"
        "0\nMESH\n5\n1A2\n100\nAcDbEntity\n8\n0\n100\nAcDbSubDMesh\n71\n2\n72\n0\n91\n0\n92\n0\n93\n0\n94\n0\n"
        "95\n0\n90\n0\n"
        "0\nPLANESURFACE\n5\n1A3\n100\nAcDbEntity\n8\n0\n100\nAcDbModelerGeometry\n70\n1\n100\nAcDbSurface\n71\n6\n"
        "72\n6\n0\nENDSEC\n0\nEOF\n";
    velmora::testing::TempEnvironment env;
    const fs::path file = env.tempDir() / "kept.dxf";
    std::ofstream(file) << dxf;
    testing::RecordingServices services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, file);
    struct Expected {
        std::uint64_t handle;
        const OdRxClass* cls;
        const wchar_t* name;
    };
    for (const Expected& e :
         {Expected{0x1A0, OdDbProxyEntity::desc(), L"MESH"}, Expected{0x1A1, OdDbProxyEntity::desc(), L"SWEPTSURFACE"},
          Expected{0x1A2, OdDbSubDMesh::desc(), L"MESH"}, Expected{0x1A3, OdDbPlaneSurface::desc(), L"PLANESURFACE"}}) {
        OdDbObjectPtr o = db->getOdDbObjectId(OdDbHandle(e.handle)).openObject();
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->isKindOf(e.cls)) << e.handle;
        EXPECT_EQ(o->dxfName(), OdString(e.name));
    }
}

// A mesh read from DWG or DXF boxes its vertices and gives its faces, as ezdxf reads them in the
// twin; saved as DXF from DWG, ezdxf reads it as in the twin.
TEST(SurfaceEntities, AMeshHasTheExtentsAndFacesEzdxfReads) {
    velmora::testing::TempEnvironment env;
    testing::RecordingServices saving;
    OdDbDatabasePtr fromDwg = dbtest::ReadDrawingFile(saving, Surfaces() / "Surface.dwg");
    const fs::path saved = testing::SavedToFile(*fromDwg, OdDb::kDxf, OdDb::vAC18, env.tempDir() / "meshes.dxf");
    const auto rows = velmora::testing::EzdxfRows(
        velmora::testing::SourceTree() / "platform/drawingsdk/io/dwg/testdata/ezdxf_meshes.py",
        {Surfaces() / "Surface.dxf", saved});
    ASSERT_EQ(rows.size(), 2u);
    const auto& meshes = rows[0]["meshes"];
    ASSERT_EQ(meshes.size(), 2u);
    ASSERT_EQ(rows[1]["meshes"].size(), meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const auto &ours = rows[1]["meshes"][i], &twin = meshes[i];
        EXPECT_EQ(ours["handle"], twin["handle"]);
        EXPECT_EQ(ours["faces"], twin["faces"]);
        for (const char* corner : {"min", "max"})
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(ours[corner][k].get<double>(), twin[corner][k].get<double>(), 1e-9);
    }
    for (const char* source : {"Surface.dwg", "Surface.dxf"}) {
        testing::RecordingServices services;
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, Surfaces() / source);
        for (const auto& m : meshes) {
            SCOPED_TRACE(std::string(source) + " " + m["handle"].get<std::string>());
            OdDbObjectPtr o =
                db->getOdDbObjectId(OdDbHandle(std::stoull(m["handle"].get<std::string>(), nullptr, 16))).openObject();
            ASSERT_TRUE(o && o->isKindOf(OdDbSubDMesh::desc()));
            const auto& mesh = static_cast<const OdDbSubDMesh&>(*o);
            EXPECT_EQ(mesh.faceCorners().size(), m["faces"].get<std::size_t>());
            OdGeExtents3d box;
            ASSERT_EQ(mesh.getGeomExtents(box), eOk);
            const OdGePoint3d &low = box.minPoint(), &high = box.maxPoint();
            const double ours[2][3] = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(ours[0][i], m["min"][i].get<double>(), 1e-9);
                EXPECT_NEAR(ours[1][i], m["max"][i].get<double>(), 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace dwgio
