// DWG files read into a database agree with the DXF files the same CAD program wrote, read by
// the kernel's DXF reader.
#include "platform/drawingsdk/io/dwg/dwg_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_dimension.h"
#include "platform/drawingsdk/db/db_hatch.h"
#include "platform/drawingsdk/db/db_mleader.h"
#include "platform/drawingsdk/db/db_mline.h"
#include "platform/drawingsdk/db/db_raster_image.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/db/db_viewport.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/dwg_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/sections/summary_info.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/samples.h"

namespace {

namespace fs = std::filesystem;

using Services = dwgio::testing::RecordingServices;

class Meter : public OdDbHostAppProgressMeter {
public:
    void start(const OdString&) override { ++starts; }
    void stop() override {}
    void meterProgress() override { ++steps; }
    void setLimit(int) override {}
    int starts = 0, steps = 0;
};

class MeteredServices : public Services {
public:
    OdDbHostAppProgressMeter* newProgressMeter() override { return &meter; }
    Meter meter;
};

template <class T>
OdSmartPtr<T> OpenAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

struct Summary {
    std::map<std::string, std::pair<std::string, std::string>> entities;  // handle -> type, layer
    std::set<std::string> layers;
    OdDbHandle seed;
};

Summary Summarize(OdDbDatabase& db) {
    Summary s;
    s.seed = db.handseed();
    OdSmartPtr<OdDbBlockTable> blocks = OpenAs<OdDbBlockTable>(db.getBlockTableId());
    for (const OdDbObjectId& id : blocks->recordIds()) {
        OdSmartPtr<OdDbBlockTableRecord> record = OpenAs<OdDbBlockTableRecord>(id);
        if (!record) continue;
        for (const OdDbObjectId& e : record->entityIds()) {
            OdSmartPtr<OdDbEntity> entity = OpenAs<OdDbEntity>(e);
            if (entity)
                s.entities[entity->getDbHandle().ascii()] = {entity->dxfName().toUtf8(), entity->layer().toUtf8()};
        }
    }
    OdSmartPtr<OdDbLayerTable> layers = OpenAs<OdDbLayerTable>(db.getLayerTableId());
    for (const OdDbObjectId& id : layers->recordIds()) {
        if (OdSmartPtr<OdDbSymbolTableRecord> r = OpenAs<OdDbSymbolTableRecord>(id))
            s.layers.insert(r->getName().toUtf8());
    }
    return s;
}

TEST(DwgReader, DrawingsMatchTheirDxfInTheDatabase) {
    Services services;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        const fs::path dwg = e.path();
        fs::path dxf = dwg;
        dxf.replace_extension(".dxf");
        if (dwg.extension() != ".dwg" || !fs::exists(dxf)) continue;
        SCOPED_TRACE(dwg.string());
        OdDbDatabasePtr fromDwg = services.createDatabase(false);
        fromDwg->readFile(OdString(std::string_view(dwg.string())));
        EXPECT_EQ(fromDwg->originalFileType(), OdDb::kDwg);
        OdDbDatabasePtr fromDxf = services.createDatabase(false);
        fromDxf->readFile(OdString(std::string_view(dxf.string())));
        const Summary ours = Summarize(*fromDwg), theirs = Summarize(*fromDxf);
        // Some DXF files were saved from a later state of their drawing; compare what both had.
        const bool sameState = theirs.seed <= ours.seed;
        if (sameState) {
            EXPECT_EQ(ours.layers, theirs.layers);
        }
        for (const auto& [handle, entity] : theirs.entities) {
            OdDbHandle h;
            OdDbHandle::parse(handle, h);
            if (!sameState && h >= ours.seed) continue;
            auto it = ours.entities.find(handle);
            if (it == ours.entities.end()) {
                ADD_FAILURE() << "entity " << handle << " (" << entity.first << ") is missing";
                continue;
            }
            if (sameState) {
                EXPECT_EQ(it->second.second, entity.second) << handle;
            }
            if (dwgio::testing::DxfVersionLacksKind(odDbVersionName(fromDxf->originalFileVersion()), it->second.first))
                continue;
            if (it->second.first != "ACAD_PROXY_ENTITY") {
                EXPECT_EQ(it->second.first, entity.first) << handle;
            }
        }
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

// What the database makes of the kinds decoded beyond the common ones, as text to compare.
std::string KeyProperties(const OdDbEntity& e) {
    char buffer[256];
    auto text = [&](const char* format, auto... values) {
        std::snprintf(buffer, sizeof buffer, format, values...);
        return std::string(buffer);
    };
    if (e.isKindOf(OdDbDimension::desc())) {
        const auto& d = static_cast<const OdDbDimension&>(e);
        const OdGePoint3d p = d.definitionPoint(), t = d.textPosition();
        return text("%s measures %.6f at %.6f,%.6f text %.6f,%.6f '%s'", e.isA()->name().toUtf8().c_str(),
                    d.measurement(), p.x, p.y, t.x, t.y, d.dimensionText().toUtf8().c_str());
    }
    if (e.isKindOf(OdDbHatch::desc())) {
        const auto& h = static_cast<const OdDbHatch&>(e);
        std::string loops;
        for (const auto& loop : h.loops()) loops += text(" %zu/%zu", loop.vertices.size(), loop.edges.size());
        return text("hatch %s lines %zu style %d", h.patternName().toUtf8().c_str(), h.patternLines().size(),
                    int(h.hatchStyle())) +
               loops;
    }
    if (e.isKindOf(OdDbViewport::desc())) {
        const auto& v = static_cast<const OdDbViewport&>(e);
        const OdGePoint3d c = v.centerPoint();
        return text("viewport %.6f,%.6f size %.6f x %.6f view height %.6f", c.x, c.y, v.width(), v.height(),
                    v.viewHeight());
    }
    if (e.isKindOf(OdDbRasterImage::desc())) {
        const auto& i = static_cast<const OdDbRasterImage&>(e);
        std::string definition;
        OdDbObjectPtr def = i.imageDefId().openObject();
        if (def && def->isKindOf(OdDbRasterImageDef::desc()))
            definition = static_cast<OdDbRasterImageDef*>(def.get())->sourceFileName().toUtf8();
        return text("image %.3f x %.3f clip %zu ", i.imageSize().x, i.imageSize().y, i.clipBoundary().size()) +
               definition;
    }
    if (e.isKindOf(OdDbMline::desc())) {
        const auto& m = static_cast<const OdDbMline&>(e);
        return text("mline %zu vertices scale %.6f", m.vertices().size(), m.scale());
    }
    if (e.isKindOf(OdDbMLeader::desc())) {
        const OdDbMLeaderData d = static_cast<const OdDbMLeader&>(e).data();
        std::string leaders;
        for (const auto& leader : d.leaders) {
            leaders +=
                text(" leader to %.6f,%.6f dogleg %.6f", leader.lastPoint.x, leader.lastPoint.y, leader.doglegLength);
            for (const auto& line : leader.lines) {
                leaders += text(" line of %zu", line.size());
                for (const OdGePoint3d& p : line) leaders += text(" %.6f,%.6f", p.x, p.y);
            }
        }
        const OdDbHandle style = d.textStyle.isNull() ? OdDbHandle() : d.textStyle.getHandle();
        return text("mleader text '%s' at %.6f,%.6f height %.6f style %s arrow %.6f type %d colours %x/%x",
                    d.text.toUtf8().c_str(), d.textLocation.x, d.textLocation.y, d.textHeight, style.ascii().c_str(),
                    d.arrowSize, d.leaderType, unsigned(d.leaderColor), unsigned(d.textColor)) +
               leaders;
    }
    return {};
}

// Dimensions, hatches, viewports, images, multilines and multileaders read from DWG hold in the database what
// the same drawing's DXF gives it.
TEST(DwgReader, DecodedKindsMatchTheirDxfInTheDatabase) {
    Services services;
    std::set<std::string> kinds;
    for (const char* name : {"2000/TS1", "example_2000", "example_2004", "example_2007", "2013/gh109_1", "2000/Leader",
                             "2013/Leader", "2004/material", "2000/entities-2d", "2000/entities-3d"}) {
        const fs::path dwg = velmora::testing::SamplesDir("corpus") / (std::string(name) + ".dwg");
        fs::path dxf = dwg;
        dxf.replace_extension(".dxf");
        SCOPED_TRACE(dwg.string());
        OdDbDatabasePtr fromDwg = services.createDatabase(false);
        fromDwg->readFile(OdString(std::string_view(dwg.string())));
        OdDbDatabasePtr fromDxf = services.createDatabase(false);
        fromDxf->readFile(OdString(std::string_view(dxf.string())));
        OdSmartPtr<OdDbBlockTable> blocks = OpenAs<OdDbBlockTable>(fromDxf->getBlockTableId());
        for (const OdDbObjectId& id : blocks->recordIds()) {
            OdSmartPtr<OdDbBlockTableRecord> record = OpenAs<OdDbBlockTableRecord>(id);
            for (const OdDbObjectId& e : record->entityIds()) {
                OdSmartPtr<OdDbEntity> theirs = OpenAs<OdDbEntity>(e);
                const std::string expected = theirs ? KeyProperties(*theirs) : std::string();
                if (expected.empty()) continue;
                OdSmartPtr<OdDbEntity> ours = OpenAs<OdDbEntity>(fromDwg->getOdDbObjectId(theirs->getDbHandle()));
                ASSERT_TRUE(ours) << theirs->getDbHandle().ascii();
                EXPECT_EQ(KeyProperties(*ours), expected) << theirs->getDbHandle().ascii();
                kinds.insert(expected.substr(0, expected.find(' ')));
            }
        }
    }
    EXPECT_EQ(kinds.size(), 13u) << ::testing::PrintToString(kinds);  // eight dimension kinds and the rest
}

using dwgio::testing::DxfOf;

// Entities and objects built on several threads straight from their decoded groups give the
// database that the whole group stream gives the DXF reader: written out, both are the same.
TEST(DwgReader, ObjectsBuiltApartGiveTheDatabaseOfTheGroupStream) {
    Services services;
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir("corpus"))) {
        const fs::path dwg = e.path();
        if (dwg.extension() != ".dwg") continue;
        SCOPED_TRACE(dwg.string());
        OdDbDatabasePtr direct = services.createDatabase(false);
        direct->readFile(OdString(std::string_view(dwg.string())));
        const std::vector<std::uint8_t> bytes = dwgio::testing::ReadBytes(dwg);
        const dwgio::DwgReadResult stream = dwgio::ReadDwgAsDxf(bytes.data(), bytes.size());
        OdDbDatabasePtr viaStream = services.createDatabase(false);
        odDxfRead(*viaStream, reinterpret_cast<const uint8_t*>(stream.dxf.data()), stream.dxf.size(), nullptr);
        dwgio::KeepDrawingProperties(*viaStream, stream);
        EXPECT_EQ(direct->numObjects(), viaStream->numObjects());
        EXPECT_TRUE(DxfOf(*direct) == DxfOf(*viaStream));
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

// The common entities are built while they are decoded, their groups never written, unless
// something about them asks for the group stream (extended data, numbers that are not finite,
// ...): every way gives the database the whole group stream gives, in every version saved.
TEST(DwgReader, EntitiesBuiltWhileDecodedGiveTheDatabaseOfTheGroupStream) {
    std::string entities;
    auto add = [&](const std::string& groups) { entities += groups; };
    add("0\nLINE\n8\n0\n10\n1\n20\n2\n30\n0\n11\n4\n21\n5\n31\n0\n");
    add("0\nLINE\n8\n0\n6\nBYBLOCK\n62\n5\n420\n16711935\n440\n33554559\n370\n35\n48\n2.5\n60\n1\n"
        "39\n-0.0\n10\n1e300\n20\n-2\n30\n3\n11\n-1e-300\n21\n5\n31\n6\n210\n0\n220\n0.6\n230\n0.8\n");
    add("0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n1001\nACAD\n1000\nnote\n1040\n1.5\n");
    add("0\nCIRCLE\n67\n1\n8\n0\n39\n2\n10\n5\n20\n6\n30\n7\n40\n0.25\n");
    add("0\nARC\n8\n0\n10\n1\n20\n1\n30\n0\n40\n3\n210\n0\n220\n0\n230\n-1\n50\n33.3\n51\n270\n");
    add("0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0.5\n40\n2.5\n1\nGr\xc3\xbc\xc3\x9f\x65 \\U+00C4 back\\slash\n50\n30\n"
        "41\n0.8\n51\n15\n7\nStandard\n71\n2\n72\n1\n11\n4\n21\n5\n31\n0.5\n73\n2\n");
    add("0\nTEXT\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n\n");
    add("0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n43\n0.5\n38\n2\n39\n1\n10\n0\n20\n0\n42\n0.5\n10\n10\n20\n0\n"
        "10\n10\n20\n10\n42\n-1\n10\n0\n20\n10\n210\n0\n220\n0\n230\n-1\n");
    add("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n128\n10\n0\n20\n0\n40\n1\n41\n2\n10\n5\n20\n5\n40\n0\n41\n0\n"
        "10\n9\n20\n1\n40\n3\n41\n0\n");
    // Built from their values: what the kinds above give, without what only the groups carry.
    add("0\nLINE\n8\nW\xc3\xa4nde\n6\nContinuous\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n");
    add("0\nCIRCLE\n8\n0\n62\n1\n39\n2\n10\n5\n20\n6\n30\n7\n40\n0.25\n210\n0\n220\n0\n230\n-1\n");
    add("0\nTEXT\n8\n0\n10\n1\n20\n2\n30\n0.5\n40\n2.5\n1\nGr\xc3\xbc\xc3\x9f\x65 \\U+00C4 back\\slash\n50\n30\n"
        "41\n0.8\n7\nStandard\n72\n4\n11\n4\n21\n5\n31\n0.5\n210\n0\n220\n0.6\n230\n0.8\n73\n2\n");
    add("0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n0\n20\n0\n40\n1\n41\n2\n42\n0.5\n10\n5\n20\n5\n40\n0\n41\n0\n"
        "10\n9\n20\n1\n40\n-0.0\n41\n3\n42\n-1\n210\n0\n220\n0\n230\n-1\n");
    Services services;
    OdDbDatabasePtr drawn = dbtest::ReadDxfText(services, "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    int kinds = 0;
    for (OdDb::DwgVersion version : dwgio::testing::kSavedVersions) {
        SCOPED_TRACE(odDbVersionName(version));
        const std::vector<std::uint8_t> bytes = dwgio::testing::SavedAsDwg(*drawn, version);
        OdDbDatabasePtr direct = services.createDatabase(false);
        odDwgRead(*direct, bytes.data(), bytes.size(), nullptr);
        const dwgio::DwgReadResult stream = dwgio::ReadDwgAsDxf(bytes.data(), bytes.size());
        OdDbDatabasePtr viaStream = services.createDatabase(false);
        odDxfRead(*viaStream, reinterpret_cast<const uint8_t*>(stream.dxf.data()), stream.dxf.size(), nullptr);
        dwgio::KeepDrawingProperties(*viaStream, stream);
        const std::string dxf = DxfOf(*direct);
        EXPECT_TRUE(dxf == DxfOf(*viaStream));
        kinds = 0;
        for (const char* kind : {"\nLINE\n", "\nCIRCLE\n", "\nARC\n", "\nTEXT\n", "\nLWPOLYLINE\n", "\n1001\nACAD\n"})
            kinds += dxf.find(kind) != std::string::npos;
    }
    EXPECT_EQ(kinds, 6);
}

// The same with damaged objects (R2000 files keep them uncompressed), whose references and names
// may lead nowhere: both ways fail alike or give the same database.
TEST(DwgReader, DamagedObjectsBuiltApartGiveTheDatabaseOfTheGroupStream) {
    Services services;
    std::mt19937 random(5);
    int read = 0;
    for (const char* name : {"2000/Line.dwg", "2000/Leader.dwg", "2000/Constraints.dwg", "2000/entities-2d.dwg"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> original =
            dwgio::testing::ReadBytes(velmora::testing::SamplesDir("corpus") / name);
        dwgio::DwgFile layout;
        layout.bytes = {original.data(), original.size()};
        dwgio::ReadDwgLayout(layout);
        const std::size_t objectsAt = static_cast<std::size_t>(layout.objects.data - original.data());
        for (int round = 0; round < 12; ++round) {
            std::vector<std::uint8_t> bytes = original;
            for (int i = 0; i < 1 + round % 4; ++i)
                bytes[objectsAt + random() % layout.objects.size] ^= static_cast<std::uint8_t>(1 + random() % 255);
            std::string direct, viaStream;
            try {
                OdDbDatabasePtr db = services.createDatabase(false);
                odDwgRead(*db, bytes.data(), bytes.size(), nullptr);
                direct = DxfOf(*db);
            } catch (const OdError&) {
                direct = "failed";
            }
            try {
                const dwgio::DwgReadResult stream = dwgio::ReadDwgAsDxf(bytes.data(), bytes.size());
                OdDbDatabasePtr db = services.createDatabase(false);
                odDxfRead(*db, reinterpret_cast<const uint8_t*>(stream.dxf.data()), stream.dxf.size(), nullptr);
                dwgio::KeepDrawingProperties(*db, stream);
                viaStream = DxfOf(*db);
            } catch (const OdError&) {
                viaStream = "failed";
            } catch (const dwgio::DwgReadError&) {
                viaStream = "failed";
            }
            EXPECT_TRUE(direct == viaStream) << "round " << round;
            read += direct != "failed";
        }
    }
    EXPECT_GE(read, 24);
}

// Later files keep the drawing's properties in their summary info; the database has them where
// earlier files and DXF keep them. Files that have the record already keep theirs.
TEST(DwgReader, DrawingPropertiesAreKeptInTheNamedObjectDictionary) {
    Services services;
    struct Case {
        const char* file;
        const char* savedBy;
        double created;  // Julian date
    };
    for (const Case& c : {Case{"2004/Leader", "rurban", 2458202.3552}, Case{"2018/Leader", "rurban", 2458202.3552},
                          Case{"2000/TS1", "Guruprasad", 2455870.7048}}) {
        SCOPED_TRACE(c.file);
        OdDbDatabasePtr db = services.createDatabase(false);
        db->readFile(OdString(
            std::string_view((velmora::testing::SamplesDir("corpus") / (std::string(c.file) + ".dwg")).string())));
        OdSmartPtr<OdDbDictionary> root = OpenAs<OdDbDictionary>(db->getNamedObjectsDictionaryId());
        ASSERT_TRUE(root);
        OdSmartPtr<OdDbXrecord> record = OpenAs<OdDbXrecord>(root->getAt(L"DWGPROPS"));
        ASSERT_TRUE(record);
        std::map<int, std::string> text;
        std::map<int, double> reals;
        for (const OdDbKeptGroup& g : record->data()) {
            text.emplace(g.code, g.text);
            reals.emplace(g.code, g.real);
        }
        EXPECT_EQ(text[1], "DWGPROPS COOKIE");
        EXPECT_EQ(text[8], c.savedBy);
        EXPECT_NEAR(reals[41], c.created, 1e-3);
        EXPECT_GT(reals[42], reals[41]);
    }
}

TEST(DwgReader, ReportsProgressAndVersion) {
    MeteredServices services;
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view((velmora::testing::SamplesDir("corpus") / "2013/Line.dwg").string())));
    EXPECT_EQ(db->originalFileVersion(), OdDb::vAC27);
    EXPECT_GE(services.meter.starts, 1);
    EXPECT_GE(services.meter.steps, 100);
}

TEST(DwgReader, ReadsR14AndRaisesOdErrorForBrokenFiles) {
    Services services;
    const fs::path r14 = velmora::testing::SamplesDir("corpus") / "r14/Leader.dwg";
    OdDbDatabasePtr db = services.createDatabase(false);
    db->readFile(OdString(std::string_view(r14.string())));
    EXPECT_EQ(db->originalFileVersion(), OdDb::vAC14);
    EXPECT_EQ(Summarize(*db).entities.size(), 13u);
    EXPECT_TRUE(services.warnings.empty()) << services.warnings.front();

    auto bytes = dwgio::testing::ReadBytes(r14);
    bytes.resize(bytes.size() / 2);
    OdDbDatabasePtr broken = services.createDatabase(false);
    try {
        odDwgRead(*broken, bytes.data(), bytes.size(), nullptr);
        ADD_FAILURE() << "a truncated file was read";
    } catch (const OdError& e) {
        EXPECT_NE(e.description().toUtf8().find("truncated"), std::string::npos) << e.description().toUtf8();
    }
}

}  // namespace
