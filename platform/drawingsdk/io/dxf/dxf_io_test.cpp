#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_arc.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_polyline.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/ezdxf_rows.h"
#include "testing/samples.h"
#include "testing/temp_environment.h"

namespace {

namespace fs = std::filesystem;

using dbtest::Services;

Services& services() {
    static Services s;
    return s;
}

OdDbDatabasePtr readText(const std::string& dxf) { return dbtest::ReadDxfText(services(), dxf); }

OdDbDatabasePtr readPath(const fs::path& path) {
    return services().readFile(OdString(std::string_view(path.string())));
}

std::string write(OdDbDatabase* db, OdDb::SaveType type, OdDb::DwgVersion version) {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    db->writeFile(stream.get(), type, version);
    return std::string(stream->data().begin(), stream->data().end());
}

struct Counts {
    std::map<std::string, int> model, paper, blocks;
};

Counts countEntities(OdDbDatabase* db) {
    Counts c;
    OdSmartPtr<OdDbBlockTable> bt = OdDbBlockTable::cast(db->getBlockTableId().openObject().get());
    for (const OdDbObjectId& id : bt->recordIds()) {
        OdSmartPtr<OdDbBlockTableRecord> btr = OdDbBlockTableRecord::cast(id.openObject().get());
        if (!btr) continue;
        auto& target = btr->isModelSpace() ? c.model : btr->isPaperSpace() ? c.paper : c.blocks;
        for (const OdDbObjectId& e : btr->entityIds())
            if (OdDbObjectPtr ent = e.openObject()) ++target[ent->dxfName().toUtf8()];
    }
    return c;
}

std::map<std::string, int> toMap(const nlohmann::json& j) {
    std::map<std::string, int> m;
    for (auto it = j.begin(); it != j.end(); ++it) m[it.key()] = it.value().get<int>();
    return m;
}

fs::path repositoryRoot() { return velmora::testing::SourceTree(); }
fs::path testData() { return repositoryRoot() / "platform/drawingsdk/io/dxf/testdata"; }

// Runs ezdxf over files in one process; one JSON object per file.
std::vector<nlohmann::json> readWithEzdxf(const std::vector<fs::path>& files) {
    return velmora::testing::EzdxfRows(repositoryRoot() / "bench/drawing_bench/ezdxf_read.py", files);
}

TEST(DxfRead, EverySampleReadsWithTheReferenceEntityCounts) {
    fs::path samples = velmora::testing::SamplesDir();
    std::ifstream table(testData() / "expected_counts.jsonl");
    std::string line;
    int files = 0;
    while (std::getline(table, line)) {
        nlohmann::json row = nlohmann::json::parse(line);
        std::string file = row["file"];
        SCOPED_TRACE(file + " (" + row["source"].get<std::string>() + ")");
        OdDbDatabasePtr db;
        try {
            db = readPath(samples / file);
        } catch (const OdError& e) {
            ADD_FAILURE() << e.description().toUtf8();
            continue;
        }
        Counts c = countEntities(db.get());
        EXPECT_EQ(c.model, toMap(row["modelspace"]));
        EXPECT_EQ(c.paper, toMap(row["paperspace"]));
        EXPECT_EQ(c.blocks, toMap(row["blocks"]));
        ++files;
    }
    EXPECT_GE(files, 100);
}

TEST(DxfWrite, TwelveVersionsAndEncodingsReadBackHereAndInEzdxf) {
    velmora::testing::TempEnvironment env;
    fs::path source = velmora::testing::SamplesDir() / "corpus/2000/entities-2d.dxf";
    OdDbDatabasePtr original = readPath(source);
    Counts expected = countEntities(original.get());
    std::vector<fs::path> outputs;
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC24, OdDb::vAC27, OdDb::vAC32})
        for (OdDb::SaveType t : {OdDb::kDxf, OdDb::kDxb}) {
            fs::path out = env.root() / (std::string(odDbVersionName(v)) + (t == OdDb::kDxb ? "_bin.dxf" : ".dxf"));
            std::ofstream(out, std::ios::binary) << write(original.get(), t, v);
            outputs.push_back(out);
            SCOPED_TRACE(out.filename().string());
            OdDbDatabasePtr back = readPath(out);
            EXPECT_EQ(back->originalFileVersion(), v);
            Counts c = countEntities(back.get());
            EXPECT_EQ(c.model, expected.model);
            EXPECT_EQ(c.blocks, expected.blocks);
            OdDbObjectPtr layer =
                OdDbLayerTable::cast(back->getLayerTableId().openObject().get())->getAt(L"0").openObject();
            EXPECT_TRUE(layer);
        }
    std::vector<nlohmann::json> rows = readWithEzdxf(outputs);
    ASSERT_EQ(rows.size(), outputs.size()) << "ezdxf did not answer for every file";
    for (const auto& row : rows) {
        SCOPED_TRACE(row["file"].get<std::string>());
        EXPECT_EQ(row["error"].get<std::string>(), "");
        EXPECT_EQ(toMap(row["modelspace"]), expected.model);
        EXPECT_EQ(toMap(row["blocks"]), expected.blocks);
        EXPECT_EQ(row["layouts"].size(), original->layoutIds().size());
    }
}

// The 2000 corpus files show that multileaders and tables travel in R2000 DXF too.
TEST(DxfWrite, MultileadersAndTablesGoToEveryVersion) {
    for (const char* file : {"corpus/2000/Leader.dxf", "corpus/2000/TS1.dxf", "corpus/2018/TS1.dxf"}) {
        OdDbDatabasePtr original = readPath(velmora::testing::SamplesDir() / file);
        Counts expected = countEntities(original.get());
        ASSERT_TRUE(expected.model.count("MULTILEADER") || expected.model.count("ACAD_TABLE")) << file;
        for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC18, OdDb::vAC21, OdDb::vAC32}) {
            SCOPED_TRACE(std::string(file) + " as " + odDbVersionName(v));
            OdDbDatabasePtr back = readText(write(original.get(), OdDb::kDxf, v));
            Counts c = countEntities(back.get());
            EXPECT_EQ(c.model, expected.model);
            EXPECT_EQ(c.paper, expected.paper);
        }
    }
}

// Groups of an object as comparable text.
std::string keptText(const OdDbObject* o) {
    std::string s = o->dxfName().toUtf8() + "|";
    for (const auto& g : o->keptGroups())
        s += std::to_string(g.code) + ":" + std::to_string(g.slot) + ":" + g.text + ":" + std::to_string(g.real) + ":" +
             std::to_string(g.integer) + ";";
    for (const auto& g : o->xdataGroups()) s += std::to_string(g.code) + "=" + g.text + std::to_string(g.real) + ";";
    return s;
}

TEST(DxfWrite, ReadWriteReadKeepsUnknownObjectsAndProxies) {
    fs::path source = velmora::testing::SamplesDir() / "corpus/example_2000.dxf";
    OdDbDatabasePtr first = readPath(source);
    std::string once = write(first.get(), OdDb::kDxf, first->originalFileVersion());
    OdDbDatabasePtr second = readText(once);
    int unknown = 0;
    first->forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr a = id.openObject();
        if (!a || !(a->isKindOf(OdDbProxyEntity::desc()) || a->isKindOf(OdDbProxyObject::desc()))) return;
        ++unknown;
        OdDbObjectPtr b = second->getOdDbObjectId(id.getHandle()).openObject();
        ASSERT_TRUE(b) << "lost " << a->dxfName().toUtf8() << " " << id.getHandle().ascii();
        EXPECT_EQ(keptText(a.get()), keptText(b.get()));
    });
    EXPECT_GT(unknown, 10);
    // Kinds kept as their groups are written as they came, without a proxy's subclass.
    std::ifstream in(source, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* marker : {"AcDbProxyObject", "AcDbProxyEntity"}) {
        auto count = [marker](const std::string& text) {
            int n = 0;
            for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(once), count(original)) << marker;
    }
    // Writing what was read back gives the same file: nothing is lost or altered on the way.
    EXPECT_EQ(write(second.get(), OdDb::kDxf, first->originalFileVersion()), once);
    EXPECT_EQ(second->handseed(), first->handseed());
}

const char* kProxyDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n9\n$HANDSEED\n5\n200\n0\nENDSEC\n"
    "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nTDB_"
    "SHAPE\n2\nTDbShapeEntity\n3\nTangent\n90\n1\n91\n1\n280\n1\n281\n1\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n0\nACAD_PROXY_"
    "ENTITY\n5\n1A0\n100\nAcDbEntity\n8\n0\n100\nAcDbProxyEntity\n90\n498\n91\n500\n"
    "92\n4\n310\nDEADBEEF\n93\n0\n94\n0\n0\nMYSTERY\n5\n1A1\n100\nAcDbEntity\n8\nX\n100\nAcDbMystery\n40\n1."
    "5\n1\nkept\n"
    "1001\nAPP\n1000\nhello\n0\nENDSEC\n0\nEOF\n";

TEST(DxfRead, ProxiesKeepTheirRecordedClassAndData) {
    OdDbDatabasePtr db = readText(kProxyDrawing);
    OdSmartPtr<OdDbProxyEntity> proxy =
        OdDbProxyEntity::cast(db->getOdDbObjectId(OdDbHandle(0x1A0)).openObject().get());
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->originalClassName(), L"TDbShapeEntity");
    OdSmartPtr<OdDbProxyEntity> mystery =
        OdDbProxyEntity::cast(db->getOdDbObjectId(OdDbHandle(0x1A1)).openObject().get());
    ASSERT_TRUE(mystery);
    EXPECT_EQ(mystery->dxfName(), L"MYSTERY");
    EXPECT_EQ(mystery->layer(), L"X");
    std::string out = write(db.get(), OdDb::kDxf, OdDb::vAC18);
    EXPECT_NE(out.find("AcDbMystery\n 40\n1.5\n  1\nkept\n1001\nAPP\n1000\nhello"), std::string::npos) << out;
    EXPECT_NE(out.find("310\nDEADBEEF"), std::string::npos);
    EXPECT_EQ(OdDbProxyEntity::cast(readText(out)->getOdDbObjectId(OdDbHandle(0x1A0)).openObject().get())
                  ->originalClassName(),
              L"TDbShapeEntity");
}

TEST(DxfRead, TextIsDecodedByCodePageAndEscapes) {
    std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
    std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_936\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n100\n8\n0\n10\n0\n20\n0\n40\n1\n1\n" +
        gbk + "\n0\nTEXT\n5\n101\n8\n0\n10\n0\n20\n0\n40\n1\n1\n\\U+0394x\\M+5D6D0\n0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = readText(dxf);
    auto text = [&](uint64_t h) {
        return OdDbText::cast(db->getOdDbObjectId(OdDbHandle(h)).openObject().get())->textString();
    };
    EXPECT_EQ(text(0x100), L"中文");
    EXPECT_EQ(text(0x101), L"\u0394x中");
    // Before AC1021 texts are written with escapes, from AC1021 on as UTF-8; both read back the same.
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC21}) {
        std::string out = write(db.get(), OdDb::kDxf, v);
        EXPECT_EQ(out.find("\\U+4E2D") != std::string::npos, v == OdDb::vAC15);
        EXPECT_EQ(OdDbText::cast(readText(out)->getOdDbObjectId(OdDbHandle(0x100)).openObject().get())->textString(),
                  L"中文");
    }
}

// Widths, bulges and ids belong to their own vertex, also when only some vertices have them.
TEST(DxfRead, LightweightPolylineVerticesKeepTheirOwnWidthsBulgesAndIds) {
    struct Expected {
        double x, y, startWidth, endWidth, bulge;
        int32_t id;
    };
    const Expected vertices[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0.5, 1.5, 0, 0}, {1, 1, 0, 0, 0.25, 7}, {0, 1, 0, 0, 0, 0}};
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n5\n100\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n40\n0.5\n41\n1.5\n"
        "10\n1\n20\n1\n42\n0.25\n91\n7\n10\n0\n20\n1\n0\nENDSEC\n0\nEOF\n";
    auto check = [&](OdDbDatabase* db) {
        auto pl = OdDbPolyline::cast(db->getOdDbObjectId(OdDbHandle(0x100)).openObject().get());
        ASSERT_TRUE(pl);
        ASSERT_EQ(pl->numVerts(), std::size(vertices));
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            SCOPED_TRACE(i);
            const OdDbPolyline::Vertex v = pl->vertexAt(i);
            const Expected& e = vertices[i];
            EXPECT_EQ(v.point, OdGePoint2d(e.x, e.y));
            EXPECT_EQ(v.startWidth, e.startWidth);
            EXPECT_EQ(v.endWidth, e.endWidth);
            EXPECT_EQ(v.bulge, e.bulge);
            EXPECT_EQ(v.id, e.id);
        }
    };
    OdDbDatabasePtr db = readText(dxf);
    check(db.get());
    check(readText(write(db.get(), OdDb::kDxf, OdDb::vAC32)).get());

    // Edits: a bulge given to a polyline of bare points, and a vertex put in front.
    OdDbPolylinePtr edited = OdDbPolyline::createObject();
    for (double x : {0.0, 1.0, 2.0}) edited->addVertexAt(edited->numVerts(), OdGePoint2d(x, 0));
    edited->setBulgeAt(1, 1.0);
    edited->addVertexAt(0, OdGePoint2d(-1, 0), 0.5, 0.25, 0.75);
    const double bulges[] = {0.5, 0, 1.0, 0};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edited->vertexAt(i).point.x, double(i) - 1);
        EXPECT_EQ(edited->getBulgeAt(i), bulges[i]);
        EXPECT_EQ(edited->vertexAt(i).startWidth, i == 0 ? 0.25 : 0);
    }
}

// Normals, thicknesses, elevations, oblique angles and constant widths, which entities keep
// beside themselves only when not at their defaults, read, copy and save as given, and defaults
// a file writes out make no room for them.
TEST(DxfRead, PlaneValuesReadCopyAndSaveAsGiven) {
    struct Plane {
        OdGeVector3d normal{0, 0, 1};
        double thickness = 0, elevation = 0, oblique = 0, constantWidth = 0;
    };
    auto planeOf = [](const OdDbObject* o) {
        Plane p;
        if (auto* line = dynamic_cast<const OdDbLine*>(o)) {
            p.normal = line->normal();
            p.thickness = line->thickness();
        } else if (auto* circle = dynamic_cast<const OdDbCircle*>(o)) {
            p.normal = circle->normal();
            p.thickness = circle->thickness();
        } else if (auto* text = dynamic_cast<const OdDbText*>(o)) {
            p.normal = text->normal();
            p.thickness = text->thickness();
            p.oblique = text->oblique();
        } else if (auto* polyline = dynamic_cast<const OdDbPolyline*>(o)) {
            p.normal = polyline->normal();
            p.thickness = polyline->thickness();
            p.elevation = polyline->elevation();
            p.constantWidth = polyline->constantWidth();
        }
        return p;
    };
    const std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        // Defaults written out.
        "0\nLINE\n5\n101\n8\n0\n39\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n210\n0\n220\n0\n230\n1\n"
        // A negative zero, and a normal whose first two components leave it at the default.
        "0\nLINE\n5\n102\n8\n0\n39\n-0.0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n210\n0\n220\n0\n230\n-1\n"
        "0\nCIRCLE\n5\n103\n8\n0\n39\n2\n10\n1\n20\n2\n30\n3\n40\n5\n210\n0.6\n220\n0\n230\n0.8\n"
        "0\nARC\n5\n104\n8\n0\n10\n1\n20\n2\n30\n0\n40\n5\n210\n0\n220\n0\n230\n-1\n50\n10\n51\n80\n"
        "0\nTEXT\n5\n105\n8\n0\n39\n1\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\nabc\n51\n15\n210\n0\n220\n0\n230\n-1\n"
        "0\nLWPOLYLINE\n5\n106\n8\n0\n90\n2\n70\n0\n43\n0.5\n38\n3\n39\n1\n10\n0\n20\n0\n10\n1\n20\n0\n"
        "210\n0\n220\n0\n230\n-1\n"
        "0\nENDSEC\n0\nEOF\n";
    const std::pair<uint64_t, Plane> expected[] = {
        {0x101, {}},
        {0x102, {{0, 0, -1}}},
        {0x103, {{0.6, 0, 0.8}, 2}},
        {0x104, {{0, 0, -1}}},
        {0x105, {{0, 0, -1}, 1, 0, 15 * OdaPI / 180}},
        {0x106, {{0, 0, -1}, 1, 3, 0, 0.5}},
    };
    auto check = [&](OdDbDatabase* db) {
        for (const auto& [handle, plane] : expected) {
            SCOPED_TRACE(handle);
            OdDbObjectPtr o = db->getOdDbObjectId(OdDbHandle(handle)).openObject();
            ASSERT_TRUE(o);
            const OdDbObjectPtr copy(o->cloneState());  // as undo keeps it
            for (const OdDbObject* object : {o.get(), copy.get()}) {
                const Plane p = planeOf(object);
                EXPECT_EQ(p.normal, plane.normal);
                EXPECT_EQ(p.thickness, plane.thickness);
                EXPECT_EQ(p.elevation, plane.elevation);
                EXPECT_DOUBLE_EQ(p.oblique, plane.oblique);
                EXPECT_EQ(p.constantWidth, plane.constantWidth);
            }
        }
    };
    OdDbDatabasePtr db = readText(dxf);
    check(db.get());
    auto line = [&](uint64_t handle) {
        return OdDbLine::cast(db->getOdDbObjectId(OdDbHandle(handle)).openObject().get());
    };
    EXPECT_EQ(&line(0x101)->rareValues(), &OdDbLine::createObject()->rareValues());
    EXPECT_TRUE(std::signbit(line(0x102)->thickness()));
    check(readText(write(db.get(), OdDb::kDxf, OdDb::vAC32)).get());
    for (OdDb::DwgVersion v : {OdDb::vAC15, OdDb::vAC32}) check(readText(write(db.get(), OdDb::kDwg, v)).get());

    // Set back to the default, a value reads as the default again.
    OdDbLinePtr edited = line(0x102);
    edited->setNormal(OdGeVector3d::kZAxis);
    edited->setThickness(0);
    EXPECT_EQ(edited->normal(), OdGeVector3d::kZAxis);
    EXPECT_FALSE(std::signbit(edited->thickness()));
}

// Hostile and broken inputs end in OdError with a description, or in a recovered drawing.
TEST(DxfRead, BrokenInputFailsCleanly) {
    const std::string head = "0\nSECTION\n2\nENTITIES\n";
    struct Case {
        const char* name;
        std::string dxf;
        bool readable;
    } cases[] = {
        {"truncated in an entity", head + "0\nLINE\n8\n0\n10\n", false},
        {"truncated without ENDSEC", head + "0\nLINE\n8\n0\n", false},
        {"group code not a number", head + "0\nLINE\nabc\n0\n0\nENDSEC\n0\nEOF\n", false},
        {"real not a number", head + "0\nLINE\n10\nx1\n0\nENDSEC\n0\nEOF\n", false},
        {"huge vertex count", head + "0\nLWPOLYLINE\n90\n2147483647\n10\n1\n20\n2\n0\nENDSEC\n0\nEOF\n", true},
        {"duplicate handles", head + "0\nLINE\n5\nA\n0\nLINE\n5\nA\n0\nENDSEC\n0\nEOF\n", true},
        {"broken handle", head + "0\nLINE\n5\nZZ\n330\n-1\n0\nENDSEC\n0\nEOF\n", true},
        {"no sections", "0\nEOF\n", false},
        {"empty", "", false},
        {"binary truncated", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECT", 28), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            OdDbDatabasePtr db = readText(c.dxf);
            EXPECT_TRUE(c.readable);
            write(db.get(), OdDb::kDxf, OdDb::vAC32);
        } catch (const OdError& e) {
            EXPECT_FALSE(c.readable) << e.description().toUtf8();
            EXPECT_GT(e.description().getLength(), 10);
        }
    }
}

TEST(DxfRead, SelfReferencingBlocksDoNotRecurseForever) {
    std::string dxf =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n70\n0\n10\n0\n20\n0\n0\nINSERT\n2\nA\n10\n1\n20\n1\n"
        "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA\n10\n5\n20\n5\n0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = readText(dxf);
    OdGeExtents3d ext = db->modelSpaceExtents();
    ASSERT_TRUE(ext.isValidExtents());
    EXPECT_NEAR(ext.minPoint().x, 5, 1e-9);
}

// Columns of multi-line texts, by the text's position: the entity keeps them in drawings of 2018
// and later, in extended data before; the two forms of one drawing must say the same.
std::map<std::pair<long, long>, OdDbMTextColumns> columnsOf(OdDbDatabase* db) {
    std::map<std::pair<long, long>, OdDbMTextColumns> out;
    OdSmartPtr<OdDbBlockTableRecord> model = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step()) {
        OdSmartPtr<OdDbMText> text = OdDbMText::cast(it->entity().get());
        if (!text || !text->columns().active()) continue;
        out[{std::lround(text->location().x * 1000), std::lround(text->location().y * 1000)}] = text->columns();
    }
    return out;
}

TEST(DxfRead, MTextColumnsReadTheSameFromBothForms) {
    for (const char* name : {"columns", "mtext_columns"}) {
        SCOPED_TRACE(name);
        const fs::path dir = velmora::testing::SamplesDir("dxf");
        OdDbDatabasePtr older = readPath(dir / (std::string(name) + "_R2007.dxf"));
        OdDbDatabasePtr newer = readPath(dir / (std::string(name) + "_R2018.dxf"));
        const auto a = columnsOf(older.get()), b = columnsOf(newer.get());
        ASSERT_GE(a.size(), 3u);
        ASSERT_EQ(a.size(), b.size());
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            ASSERT_EQ(i->first, j->first);
            const OdDbMTextColumns &x = i->second, &y = j->second;
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.autoHeight, y.autoHeight);
            EXPECT_EQ(x.flowReversed, y.flowReversed);
            EXPECT_NEAR(x.width, y.width, 1e-9);
            EXPECT_NEAR(x.gutter, y.gutter, 1e-9);
            EXPECT_NEAR(x.height, y.height, 1e-9);
            if (!x.autoHeight) {
                EXPECT_EQ(x.count, y.count);
            }
            ASSERT_EQ(x.heights.size(), y.heights.size());
            for (std::size_t k = 0; k < x.heights.size(); ++k) EXPECT_NEAR(x.heights[k], y.heights[k], 1e-9);
        }
        // a DXF written again keeps them
        OdDbDatabasePtr again = readText(write(newer.get(), OdDb::kDxf, OdDb::vAC32));
        EXPECT_EQ(columnsOf(again.get()).size(), b.size());
    }
}

}  // namespace
