// Databases written as DWG sections of every version read back with the kernel's own decoders:
// the same entities with their handles, layers and key properties.
#include "platform/drawingsdk/db/db_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <map>
#include <set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_line.h"
#include "platform/drawingsdk/db/db_mleader.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/dwg_save_test_support.h"
#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/objects/object_groups.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

constexpr DwgVersion kVersions[] = {DwgVersion::R2000, DwgVersion::R2004, DwgVersion::R2007,
                                    DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018};

using Services = dwgio::testing::RecordingServices;

template <class T>
OdSmartPtr<T> OpenAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

// Reads sections as the reader would find them in a file.
DwgReadResult DecodeSections(const DwgSectionsOut& sections) {
    DwgFile file;
    file.version = sections.version;
    file.codePage = sections.codePage;
    file.header = {sections.header.data(), sections.header.size()};
    file.classes = {sections.classes.data(), sections.classes.size()};
    file.objects = {sections.objects.data(), sections.objects.size()};
    std::vector<ObjectLocation> locations;
    for (const auto& o : sections.objectMap) locations.push_back({o.handle, o.offset});
    ObjectMap map;
    map.Assign(std::move(locations));
    DwgReadOptions options;
    options.threads = 1;
    return DecodeDwgSections(file, map, options);
}

// Writes the database as sections and reads them back through the decoders.
OdDbDatabasePtr RoundTrip(Services& services, OdDbDatabase& db, DwgVersion version, DwgEncodeReport* report = nullptr) {
    const DwgReadResult result = DecodeSections(EncodeDwgSections(db, version, report));
    EXPECT_EQ(result.statistics.unreadable, 0u) << (result.warnings.empty() ? "" : result.warnings.front());
    EXPECT_EQ(result.statistics.crcFailures, 0u);
    OdDbDatabasePtr back = services.createDatabase(false);
    odDxfRead(*back, reinterpret_cast<const std::uint8_t*>(result.dxf.data()), result.dxf.size(), nullptr);
    return back;
}

struct EntitySummary {
    std::string type, layer;
    std::map<int, double> values;  // points and sizes, by group code
    std::string text;
};

std::map<std::uint64_t, EntitySummary> Entities(OdDbDatabase& db) {
    std::map<std::uint64_t, EntitySummary> out;
    OdSmartPtr<OdDbBlockTable> blocks = OpenAs<OdDbBlockTable>(db.getBlockTableId());
    for (const OdDbObjectId& id : blocks->recordIds()) {
        OdSmartPtr<OdDbBlockTableRecord> record = OpenAs<OdDbBlockTableRecord>(id);
        if (!record) continue;
        for (const OdDbObjectId& e : record->entityIds()) {
            OdSmartPtr<OdDbEntity> entity = OpenAs<OdDbEntity>(e);
            if (!entity || e.isErased()) continue;
            EntitySummary& s = out[entity->getDbHandle().value()];
            s.type = entity->dxfName().toUtf8();
            s.layer = entity->layer().toUtf8();
            // The first of each code, up to an embedded object: what follows is not the entity's own.
            const ObjectGroups groups = CaptureGroups(entity.get(), OdDb::vAC32);
            for (const CapturedGroup& g : groups.groups) {
                if (g.code == 101) break;
                const bool key = (g.code >= 10 && g.code <= 13) || (g.code >= 20 && g.code <= 23) ||
                                 (g.code >= 30 && g.code <= 33) || g.code == 40;
                if (key) s.values.emplace(g.code, g.real);
                if (g.code == 1 && s.text.empty()) s.text = g.text;
            }
        }
    }
    return out;
}

// The first version that stores a field of a kind written field by field.
DwgVersion StoredSince(const std::string& kind, int code) {
    if (kind == "PLOTSETTINGS" && code >= 76 && code <= 78) return DwgVersion::R2004;  // shade plot settings
    if (kind == "MLEADERSTYLE" && (code == 179 || (code >= 271 && code <= 273))) return DwgVersion::R2010;
    if (kind == "MLEADERSTYLE" && code == 298) return DwgVersion::R2013;
    if (kind == "TABLESTYLE" && (code == 90 || code == 91 || code == 1)) return DwgVersion::R2007;  // value formats
    return DwgVersion::R2000;
}

// Objects of the kinds written field by field, as their groups (handles are kept on writing),
// without the fields the version or the drawing's own version does not store. A null reference
// is the same as none. DXF writers differ in the order of fields and leave some out, so groups
// of a drawing read from DXF come in the order of their codes.
std::map<std::uint64_t, std::vector<std::string>> SupportObjects(OdDbDatabase& source, OdDbDatabase& db,
                                                                 DwgVersion version) {
    static const std::set<std::string> kKinds = {
        "SCALE",         "IMAGEDEF",     "IMAGEDEF_REACTOR", "RASTERVARIABLES", "WIPEOUTVARIABLES", "MLINESTYLE",
        "SORTENTSTABLE", "PLOTSETTINGS", "MLEADERSTYLE",     "ACAD_TABLE",      "TABLESTYLE",       "CELLSTYLEMAP"};
    // Tables: their cells, sizes, texts, style and block; the cells' flags and values change form
    // with the version.
    static const std::set<int> kTableCodes = {342, 343, 11,  21,  31,  141, 142, 171,
                                              172, 173, 174, 175, 176, 178, 145, 1};
    const bool fromDxf = source.originalFileType() == OdDb::kDxf;
    const DwgVersion sourceVersion = source.originalFileType() == OdDb::kDwg || fromDxf
                                         ? DwgVersionOf(source.originalFileVersion())
                                         : DwgVersion::R2018;
    // R13 and R14 objects hold what R2000 ones do.
    const bool beforeR2000 = source.originalFileType() == OdDb::kDwg && source.originalFileVersion() < OdDb::vAC15;
    const DwgVersion stored = beforeR2000                            ? DwgVersion::R2000
                              : sourceVersion == DwgVersion::Unknown ? version
                                                                     : std::min(version, sourceVersion);
    std::map<std::uint64_t, std::vector<std::string>> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
        const std::string kind = o ? o->dxfName().toUtf8() : std::string();
        if (!kKinds.count(kind)) return;
        std::vector<CapturedGroup> groups = CaptureGroups(o.get(), OdDb::vAC32).groups;
        if (kind == "TABLESTYLE") {
            // Later DXF files lead with a version, which no DWG version up to AC1021 stores.
            auto description =
                std::find_if(groups.begin(), groups.end(), [](const CapturedGroup& g) { return g.code == 3; });
            auto version =
                std::find_if(groups.begin(), description, [](const CapturedGroup& g) { return g.code == 280; });
            if (version != description) groups.erase(version);
        }
        if (kind == "ACAD_TABLE") {
            std::vector<CapturedGroup> cells;
            bool table = false;
            for (const CapturedGroup& g : groups) {
                if (g.code == 100) table = g.text == "AcDbTable";
                // The AC1024+ form written here holds no cell flags, fitting or edge flags.
                const bool laterForm =
                    version >= DwgVersion::R2010 && (g.code == 172 || g.code == 174 || g.code == 178);
                if (table && kTableCodes.count(g.code) && !(g.code == 1 && g.text.empty()) && !laterForm)
                    cells.push_back(g);
            }
            groups = cells;
        }
        if (kind == "MLEADERSTYLE") {
            // Some DXF writers give the top attachment the bottom one's code.
            int bottoms = 0;
            for (CapturedGroup& g : groups) {
                if (g.code == 272 && ++bottoms == 2) g.code = 273;
            }
        }
        if (fromDxf)
            std::stable_sort(groups.begin(), groups.end(),
                             [](const CapturedGroup& a, const CapturedGroup& b) { return a.code < b.code; });
        std::vector<std::string>& s = out[o->getDbHandle().value()];
        for (const CapturedGroup& g : groups) {
            if (StoredSince(kind, g.code) > stored) continue;
            if (g.code >= 330 && g.code <= 369 && g.isText && ParseHandle(g.text) == 0) continue;
            s.push_back(std::to_string(g.code) + "=" +
                        (g.isText ? g.text : std::to_string(g.real) + "/" + std::to_string(g.integer)));
        }
    });
    return out;
}

std::string GroupText(const CapturedGroup& g, const char* realFormat) {
    if (g.isText) return g.text;
    char real[64];
    std::snprintf(real, sizeof real, realFormat, g.real);
    return std::string(real) + "/" + std::to_string(g.integer);
}

// Multileaders as their groups after the subclass marker, without those `version` does not store:
// what came with AC1024 (format version, attachment directions, a leader line's own properties),
// the extension to the text of AC1027 and, from AC1024 on, the entity's arrowhead list.
std::map<std::uint64_t, std::string> Multileaders(OdDbDatabase& db, DwgVersion version) {
    std::map<std::uint64_t, std::string> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
        if (!o || !o->isKindOf(OdDbMLeader::desc())) return;
        std::string& s = out[o->getDbHandle().value()];
        const ObjectGroups groups = CaptureGroups(o.get(), OdDb::vAC32);
        int depth = 0;  // entity, context data, leader, leader line
        for (const CapturedGroup& g : groups.all().Subclass("AcDbMLeader")) {
            if (g.code >= 1000) break;
            if (g.code == 300 || g.code == 302 || (g.code == 304 && g.text == "LEADER_LINE{")) ++depth;
            const bool ended = g.code == 301 || g.code == 303 || g.code == 305;
            bool stored = true;
            if (version < DwgVersion::R2010) {
                static const std::set<int> kLater[] = {
                    {270, 271, 272, 273, 295}, {272, 273}, {271}, {170, 92, 340, 171, 40, 341, 93}};
                stored = !kLater[depth].count(g.code);
            } else if (depth == 0 && (g.code == 94 || g.code == 345)) {
                stored = false;
            }
            if (version < DwgVersion::R2013 && depth == 0 && g.code == 295) stored = false;
            if (stored) s += std::to_string(g.code) + "=" + GroupText(g, "%.17g") + " ";
            if (ended) --depth;
        }
    });
    return out;
}

// The written object has every group of the source's; a DWG object always stores all its fields,
// so one read from DXF may gain those the file left out.
void ExpectSameGroups(const std::vector<std::string>& source, const std::vector<std::string>* back, bool fromDxf,
                      std::uint64_t handle) {
    if (!back) {
        ADD_FAILURE() << "object " << std::hex << handle << " is missing";
        return;
    }
    std::vector<std::string> kept = *back;
    if (fromDxf) {
        std::set<std::string> codes;
        for (const std::string& g : source) codes.insert(g.substr(0, g.find('=')));
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const std::string& g) { return !codes.count(g.substr(0, g.find('='))); }),
                   kept.end());
    }
    auto join = [](const std::vector<std::string>& groups) {
        std::string s;
        for (const std::string& g : groups) s += g + " ";
        return s;
    };
    EXPECT_EQ(join(source), join(kept)) << "object " << std::hex << handle;
}

// The groups without references to objects `back` does not hold, as a save points at none it left
// out; a draw order entry goes with its entity.
void DropReferencesNotIn(std::map<std::uint64_t, std::vector<std::string>>& objects, OdDbDatabase& back) {
    for (auto& [handle, groups] : objects) {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const std::string& g = groups[i];
            const int code = std::stoi(g.substr(0, g.find('=')));
            const bool held = !back.getOdDbObjectId(OdDbHandle(ParseHandle(g.substr(g.find('=') + 1)))).isNull();
            if (code < 330 || code > 369 || held) {
                kept.push_back(g);
            } else if (code == 331 && i + 1 < groups.size() && groups[i + 1].starts_with("5=")) {
                ++i;
            }
        }
        groups = std::move(kept);
    }
}

std::set<std::string> Layers(OdDbDatabase& db) {
    std::set<std::string> out;
    OdSmartPtr<OdDbLayerTable> layers = OpenAs<OdDbLayerTable>(db.getLayerTableId());
    for (const OdDbObjectId& id : layers->recordIds()) {
        if (OdSmartPtr<OdDbSymbolTableRecord> r = OpenAs<OdDbSymbolTableRecord>(id)) out.insert(r->getName().toUtf8());
    }
    return out;
}

bool Written(const std::string& type, bool keptAsData) {
    static const std::set<std::string> kKinds = {
        "LINE",   "CIRCLE",    "ARC",     "POINT",      "ELLIPSE",     "RAY",       "XLINE",   "TEXT",
        "ATTDEF", "MTEXT",     "INSERT",  "LWPOLYLINE", "POLYLINE",    "SOLID",     "TRACE",   "3DFACE",
        "SPLINE", "DIMENSION", "HATCH",   "VIEWPORT",   "TOLERANCE",   "IMAGE",     "WIPEOUT", "MLINE",
        "LEADER", "REGION",    "3DSOLID", "BODY",       "MULTILEADER", "ACAD_TABLE"};
    return kKinds.count(type) || (keptAsData && type == "ACAD_PROXY_ENTITY");
}

// Compares what the version can hold; returns the number of entities compared.
int ExpectSameDrawing(OdDbDatabase& source, const std::map<std::uint64_t, EntitySummary>& before,
                      const std::set<std::string>& layers, OdDbDatabase& back, DwgVersion version) {
    const auto after = Entities(back);
    const bool sameVersion =
        source.originalFileType() == OdDb::kDwg && DwgVersionOf(source.originalFileVersion()) == version;
    int compared = 0, reported = 0;
    for (const auto& [handle, e] : before) {
        if (!Written(e.type, sameVersion)) continue;
        auto it = after.find(handle);
        if (it == after.end()) {
            if (reported++ < 5) ADD_FAILURE() << "entity " << std::hex << handle << " (" << e.type << ") is missing";
            continue;
        }
        const EntitySummary& a = it->second;
        // What DWG always stores (a text's direction) may be added; what the source had must stay.
        // Binary modeler data comes back as its text form where the version has no binary one.
        const bool textOfBinary = e.text.empty() && (e.type == "REGION" || e.type == "3DSOLID" || e.type == "BODY") &&
                                  version < DwgVersion::R2007;
        bool same = a.type == e.type && a.layer == e.layer && (a.text == e.text || textOfBinary);
        for (const auto& [code, value] : e.values) {
            // Later versions keep a leader's annotation box with the annotation only.
            if (e.type == "LEADER" && code == 40 && version >= DwgVersion::R2010) continue;
            auto v = a.values.find(code);
            same =
                same && v != a.values.end() && std::fabs(v->second - value) <= 1e-9 * std::max(1.0, std::fabs(value));
        }
        if (!same && reported++ < 5) {
            ADD_FAILURE() << "entity " << std::hex << handle << " (" << e.type << "/" << a.type << ") differs: layer "
                          << e.layer << "/" << a.layer << ", text " << e.text << "/" << a.text << ", values "
                          << e.values.size() << "/" << a.values.size();
        }
        ++compared;
    }
    EXPECT_EQ(layers, Layers(back));
    return compared;
}

std::vector<fs::path> Drawings(const char* folder, const char* extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(velmora::testing::SamplesDir(folder))) {
        const std::string parent = e.path().parent_path().filename().string();
        if (e.path().extension() == extension && parent != "r13" && parent != "r14") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes each drawing in every version and compares; drawings are independent, so several run
// at once, the largest first.
int RoundTripAll(std::vector<fs::path> paths, int* multileadersCompared = nullptr) {
    std::sort(paths.begin(), paths.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
    std::atomic<std::size_t> next{0};
    std::atomic<int> compared{0}, multileaders{0};
    auto work = [&] {
        Services services;
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            SCOPED_TRACE(paths[i].string());
            OdDbDatabasePtr db = services.createDatabase(false);
            db->readFile(OdString(std::string_view(paths[i].string())));
            const auto before = Entities(*db);
            const auto layers = Layers(*db);
            for (DwgVersion v : kVersions) {
                SCOPED_TRACE(SignatureOf(v));
                OdDbDatabasePtr back = RoundTrip(services, *db, v);
                compared += ExpectSameDrawing(*db, before, layers, *back, v);
                auto objects = SupportObjects(*db, *db, v);
                DropReferencesNotIn(objects, *back);
                const auto objectsBack = SupportObjects(*db, *back, v);
                for (const auto& [handle, groups] : objects) {
                    auto it = objectsBack.find(handle);
                    ExpectSameGroups(groups, it == objectsBack.end() ? nullptr : &it->second,
                                     db->originalFileType() == OdDb::kDxf, handle);
                }
                // What one of the two versions lacks is left out of both.
                const DwgVersion source = DwgVersionOf(db->originalFileVersion());
                const DwgVersion common = source == DwgVersion::Unknown ? v : std::min(v, source);
                const auto multileadersBack = Multileaders(*back, common);
                for (const auto& [handle, groups] : Multileaders(*db, common)) {
                    auto it = multileadersBack.find(handle);
                    EXPECT_EQ(groups, it == multileadersBack.end() ? std::string("(missing)") : it->second)
                        << std::hex << handle;
                    ++multileaders;
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (multileadersCompared) *multileadersCompared = multileaders;
    return compared;
}

TEST(DwgEncoder, EveryCorpusDrawingReadsBackInEveryVersion) {
    int multileaders = 0;
    EXPECT_GT(RoundTripAll(Drawings("corpus", ".dwg"), &multileaders), 10000);
    EXPECT_GE(multileaders, 6 * 9);  // the Leader drawing of each version and the examples
}

TEST(DwgEncoder, DxfOnlyDrawingsReadBack) {
    std::vector<fs::path> paths;
    for (const char* name : {"3dface.dxf", "custom_blocks.dxf", "dimension_in_block.dxf", "groups.dxf",
                             "dxf_unicode.dxf", "multi_insert_with_attribs.dxf", "ASCII_R12.dxf", "caret_encoding.dxf",
                             "acad_table_simple.dxf", "acad_table_with_blk_ref.dxf"}) {
        paths.push_back(velmora::testing::SamplesDir("dxf") / name);
    }
    EXPECT_GT(RoundTripAll(paths), 100);
}

// Table styles read from DXF of 2018 and from DWG 2000 keep their groups through the cell-style
// form of AC1024 and later.
TEST(DwgEncoder, TableStylesKeepTheirGroupsInTheCellStyleForm) {
    Services services;
    for (const char* name : {"2018/TS1.dxf", "2000/TS1.dwg"}) {
        SCOPED_TRACE(name);
        OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / name);
        std::vector<std::uint64_t> styles;
        db->forEachObject([&](const OdDbObjectId& id) {
            OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
            if (o && o->dxfName() == OdString(L"TABLESTYLE")) styles.push_back(o->getDbHandle().value());
        });
        ASSERT_FALSE(styles.empty());
        for (DwgVersion v : {DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018}) {
            SCOPED_TRACE(SignatureOf(v));
            OdDbDatabasePtr back = RoundTrip(services, *db, v);
            const auto objects = SupportObjects(*db, *db, v);
            const auto objectsBack = SupportObjects(*db, *back, v);
            for (std::uint64_t handle : styles) {
                auto it = objectsBack.find(handle);
                ExpectSameGroups(objects.at(handle), it == objectsBack.end() ? nullptr : &it->second,
                                 db->originalFileType() == OdDb::kDxf, handle);
            }
        }
    }
}

// Multileaders the corpus lacks: block content with its matrix, several leaders and lines, break
// points, a line's own properties, text columns and a background. The drawing has no classes
// section. Handles A1 and A2.
std::string MultileaderDrawing() {
    const std::string blockContent =
        "0\nMULTILEADER\n5\nA1\n100\nAcDbEntity\n8\n0\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n40\n2.0\n"
        "10\n50.0\n20\n40.0\n30\n0.0\n41\n3.0\n140\n4.0\n145\n1."
        "0\n174\n1\n175\n1\n176\n0\n177\n1\n290\n0\n296\n1\n341\n1F\n"
        "14\n0.0\n24\n0.0\n34\n1.0\n15\n60.0\n25\n45.0\n35\n0.0\n16\n2.0\n26\n2.0\n36\n1.0\n46\n0.5\n93\n-1023410171\n"
        "47\n2.0\n47\n0.0\n47\n0.0\n47\n60.0\n47\n0.0\n47\n2.0\n47\n0.0\n47\n45.0\n47\n0.0\n47\n0.0\n47\n1.0\n47\n0.0\n"
        "47\n0.0\n47\n0.0\n47\n0.0\n47\n1.0\n110\n60.0\n120\n45.0\n130\n0.0\n111\n1.0\n121\n0.0\n131\n0.0\n"
        "112\n0.0\n122\n1.0\n132\n0.0\n297\n0\n"
        "302\nLEADER{\n290\n1\n291\n1\n10\n55.0\n20\n45.0\n30\n0.0\n11\n1.0\n21\n0.0\n31\n0.0\n12\n52.0\n22\n45."
        "0\n32\n0.0\n"
        "13\n53.0\n23\n45.0\n33\n0.0\n90\n0\n40\n5.0\n304\nLEADER_LINE{\n10\n10.0\n20\n10.0\n30\n0.0\n10\n30.0\n20\n30."
        "0\n"
        "30\n0.0\n90\n0\n11\n15.0\n21\n15.0\n31\n0.0\n12\n20.0\n22\n20.0\n32\n0.0\n91\n0\n170\n2\n92\n-"
        "1023410171\n171\n35\n"
        "40\n2.5\n93\n3\n305\n}\n271\n0\n303\n}\n"
        "302\nLEADER{\n290\n1\n291\n0\n10\n65.0\n20\n45.0\n30\n0.0\n11\n-1.0\n21\n0.0\n31\n0.0\n90\n1\n40\n5.0\n"
        "304\nLEADER_LINE{\n10\n100.0\n20\n10.0\n30\n0.0\n91\n1\n305\n}\n304\nLEADER_LINE{\n10\n110.0\n20\n30.0\n30\n0."
        "0\n"
        "91\n2\n305\n}\n271\n2\n303\n}\n272\n9\n273\n9\n301\n}\n"
        "90\n0\n170\n1\n91\n-1056964608\n171\n-2\n290\n1\n291\n1\n41\n5.0\n42\n4."
        "0\n172\n1\n173\n1\n95\n1\n174\n1\n175\n0\n"
        "92\n-1056964608\n292\n0\n344\n1F\n93\n-1056964608\n10\n1.0\n20\n1.0\n30\n1.0\n43\n0."
        "0\n176\n1\n293\n0\n294\n0\n"
        "178\n0\n179\n1\n45\n2.0\n271\n0\n272\n9\n273\n9\n295\n0\n";
    const std::string textContent =
        "0\nMULTILEADER\n5\nA2\n100\nAcDbEntity\n8\n0\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n40\n1.0\n"
        "10\n80.0\n20\n70.0\n30\n0.0\n41\n2.5\n140\n2.0\n145\n0.5\n174\n3\n175\n5\n176\n0\n177\n0\n290\n1\n"
        "304\nGr\xC3\xBC\xC3\x9F"
        "e\\Pzwei\n11\n0.0\n21\n0.0\n31\n1.0\n12\n80.0\n22\n70.0\n32\n0.0\n13\n1.0\n23\n0.0\n33\n0.0\n"
        "42\n0.0\n43\n30.0\n44\n0.0\n45\n1.25\n170\n2\n90\n-1023410171\n171\n1\n172\n5\n91\n-1040187137\n141\n1.5\n"
        "92\n0\n291\n1\n292\n0\n173\n2\n293\n0\n142\n12.0\n143\n1.5\n294\n0\n144\n10.0\n144\n12.0\n295\n1\n296\n0\n"
        "110\n80.0\n120\n70.0\n130\n0.0\n111\n1.0\n121\n0.0\n131\n0.0\n112\n0.0\n122\n1.0\n132\n0.0\n297\n0\n"
        "302\nLEADER{\n290\n1\n291\n1\n10\n79.0\n20\n70.0\n30\n0.0\n11\n-1.0\n21\n0.0\n31\n0.0\n90\n0\n40\n2.0\n"
        "304\nLEADER_LINE{\n10\n40.0\n20\n40.0\n30\n0.0\n91\n0\n305\n}\n271\n0\n303\n}\n272\n9\n273\n9\n301\n}\n"
        "90\n6\n170\n2\n91\n-1023410174\n171\n50\n290\n1\n291\n1\n41\n2.0\n42\n2."
        "0\n172\n2\n173\n3\n95\n5\n174\n1\n175\n0\n"
        "92\n-1023410171\n292\n1\n93\n-1056964608\n10\n1.0\n20\n1.0\n30\n1.0\n43\n0.0\n176\n0\n293\n1\n294\n0\n"
        "178\n0\n179\n1\n45\n1.0\n271\n0\n272\n9\n273\n9\n295\n1\n";
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + blockContent +
           textContent + "0\nENDSEC\n0\nEOF\n";
}

OdDbDatabasePtr ReadDxf(Services& services, const std::string& dxf) {
    OdDbDatabasePtr db = services.createDatabase(false);
    odDxfRead(*db, reinterpret_cast<const std::uint8_t*>(dxf.data()), dxf.size(), nullptr);
    return db;
}

// The writer adds the multileader's class the drawing lacks.
TEST(DwgEncoder, MultileadersOfEveryShapeKeepTheirGroupsInEveryVersion) {
    Services services;
    OdDbDatabasePtr db = ReadDxf(services, MultileaderDrawing());
    for (DwgVersion v : kVersions) {
        SCOPED_TRACE(SignatureOf(v));
        DwgEncodeReport report;
        OdDbDatabasePtr back = RoundTrip(services, *db, v, &report);
        EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
        auto before = Multileaders(*db, v);
        ASSERT_EQ(before.size(), 2u);
        if (v < DwgVersion::R2004) {
            // AC1015 stores colour indices only: the pure blue background becomes index 5.
            std::string& text = before[0xA2];
            const std::string blue = "91=-1040187137/-1040187137", index5 = "91=-1023410171/-1023410171";
            ASSERT_NE(text.find(blue), std::string::npos);
            text.replace(text.find(blue), blue.size(), index5);
        }
        EXPECT_EQ(Multileaders(*back, v), before);
    }
}

// Reads the drawing saved in each version with one bit flipped in any byte of the given objects:
// each copy decodes, with those objects decoded or kept as data, or fails cleanly. Returns the
// number of copies read.
int ReadEachDamagedCopy(OdDbDatabase& db, std::initializer_list<DwgVersion> versions,
                        const std::set<std::uint64_t>& handles) {
    int damaged = 0;
    for (DwgVersion v : versions) {
        SCOPED_TRACE(SignatureOf(v));
        const DwgSectionsOut sections = EncodeDwgSections(db, v);
        for (std::size_t i = 0; i < sections.objectMap.size(); ++i) {
            if (!handles.count(sections.objectMap[i].handle)) continue;
            std::size_t end = sections.objects.size();
            for (const auto& o : sections.objectMap) {
                if (o.offset > sections.objectMap[i].offset) end = std::min<std::size_t>(end, o.offset);
            }
            for (std::size_t at = sections.objectMap[i].offset; at < end; ++at) {
                DwgSectionsOut copy = sections;
                copy.objects[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
                try {
                    const DwgReadResult result = DecodeSections(copy);
                    EXPECT_FALSE(result.dxf.empty());
                } catch (const DwgReadError&) {}
                ++damaged;
            }
        }
    }
    return damaged;
}

// Multileaders and tables with one bit flipped: no crash, no hang and no allocation a damaged
// count asks for. Tables are saved in their cell form up to AC1021, table styles in every form.
TEST(DwgEncoder, DamagedMultileadersAndTablesAreReadOrKeptAsData) {
    Services services;
    OdDbDatabasePtr leaders = ReadDxf(services, MultileaderDrawing());
    EXPECT_GT(ReadEachDamagedCopy(*leaders, {DwgVersion::R2000, DwgVersion::R2018}, {0xA1, 0xA2}), 400);
    OdDbDatabasePtr tables = services.createDatabase(false);
    tables->readFile(
        OdString(std::string_view((velmora::testing::SamplesDir("dxf") / "acad_table_with_blk_ref.dxf").string())));
    EXPECT_GT(ReadEachDamagedCopy(*tables, {DwgVersion::R2000, DwgVersion::R2007, DwgVersion::R2010, DwgVersion::R2018},
                                  {0xCF, 0x6B}),
              400);
}

// A visual style (in the fixed layout before AC1024 and as a property list) and a section view
// style with one bit flipped.
TEST(DwgEncoder, DamagedStylesAreReadOrKeptAsData) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "2018/Leader.dxf");
    EXPECT_GT(ReadEachDamagedCopy(*db, {DwgVersion::R2000, DwgVersion::R2018}, {0x9F, 0x1AA}), 400);
}

// Cell style maps and render objects with one bit flipped, in the first and last versions.
TEST(DwgEncoder, DamagedRenderObjectsAreReadOrKeptAsData) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDrawingFile(services, velmora::testing::SamplesDir("corpus") / "2018/Leader.dxf");
    EXPECT_GT(ReadEachDamagedCopy(*db, {DwgVersion::R2000, DwgVersion::R2018}, {0x9F1}), 200);
}

TEST(DwgEncoder, DrawingMadeInCodeGetsWhatDwgNeeds) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(true);
    OdSmartPtr<OdDbBlockTableRecord> ms = OpenAs<OdDbBlockTableRecord>(db->getModelSpaceId());
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(1, 2, 0));
    line->setEndPoint(OdGePoint3d(4, 6, 0.5));
    ms->appendOdDbEntity(line.get());
    OdDbTextPtr text = OdDbText::createObject();
    text->setTextString(OdString(L"Grüße 中文"));
    ms->appendOdDbEntity(text.get());
    for (DwgVersion v : kVersions) {
        SCOPED_TRACE(SignatureOf(v));
        DwgEncodeReport report;
        OdDbDatabasePtr back = RoundTrip(services, *db, v, &report);
        EXPECT_EQ(ExpectSameDrawing(*db, Entities(*db), Layers(*db), *back, v), 2);
        EXPECT_EQ(back->getBlockTableId().isNull(), false);
        EXPECT_FALSE(back->getNamedObjectsDictionaryId().isNull());
    }
}

// R2007 and later store a record's xref-dependent bit after a short announcing it, where earlier
// versions have flag bits around an xref index.
TEST(DwgEncoder, XrefDependentRecordsStayDependent) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(true);
    OdSmartPtr<OdDbSymbolTable> layers = OpenAs<OdDbSymbolTable>(db->getLayerTableId());
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(L"Site|Walls"));
    layer->setFlags(16 | 32);
    layer->setIsLocked(true);
    layer->setColor(OdCmEntityColor::byACI(5));
    layers->add(layer.get());
    for (DwgVersion v : kVersions) {
        SCOPED_TRACE(SignatureOf(v));
        OdDbDatabasePtr back = RoundTrip(services, *db, v);
        OdSmartPtr<OdDbSymbolTable> table = OpenAs<OdDbSymbolTable>(back->getLayerTableId());
        const OdDbObjectId id = table->getAt(OdString(L"Site|Walls"));
        ASSERT_FALSE(id.isNull());
        OdSmartPtr<OdDbLayerTableRecord> read = OpenAs<OdDbLayerTableRecord>(id);
        EXPECT_TRUE(read->isDependent());
        // What follows the flags is still in step.
        EXPECT_TRUE(read->isLocked());
        EXPECT_EQ(read->color().colorIndex(), 5);
        EXPECT_FALSE(OpenAs<OdDbSymbolTableRecord>(table->getAt(OdString(L"0")))->isDependent());
    }
}

// Extended data refers to its application's record: a save leaves out that of an application the
// drawing does not register, and says so, and keeps the rest.
TEST(DwgEncoder, ExtendedDataOfAnUnregisteredApplicationIsLeftOutAndSaid) {
    Services services;
    OdDbDatabasePtr db = dbtest::ReadDxfText(
        services,
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nAPPID\n70\n1\n0\nAPPID\n5\n12\n100\nAcDbSymbolTableRecord\n"
        "100\nAcDbRegAppTableRecord\n2\nKEPT\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1A0\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n"
        "11\n1\n21\n1\n31\n0\n1001\nKEPT\n1000\nkept\n1001\nLOST\n1000\nlost\n0\nENDSEC\n0\nEOF\n");
    for (DwgVersion v : {DwgVersion::R2000, DwgVersion::R2018}) {
        SCOPED_TRACE(SignatureOf(v));
        DwgEncodeReport report;
        OdDbDatabasePtr back = RoundTrip(services, *db, v, &report);
        EXPECT_NE(std::find(report.warnings.begin(), report.warnings.end(),
                            "the extended data of 1 objects left out: the drawing does not register its "
                            "application LOST"),
                  report.warnings.end());
        const OdDbObjectPtr line = back->getOdDbObjectId(OdDbHandle(0x1A0)).openObject();
        ASSERT_TRUE(line);
        std::vector<std::string> kept;
        for (const OdDbKeptGroup& g : line->xdataGroups()) kept.push_back(std::to_string(g.code) + "=" + g.text);
        EXPECT_EQ(kept, (std::vector<std::string>{"1001=KEPT", "1000=kept"}));
    }
}

TEST(DwgEncoder, RefusesVersionsItDoesNotWrite) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(true);
    EXPECT_THROW(EncodeDwgSections(*db, DwgVersion::R14), DwgWriteError);
}

}  // namespace
}  // namespace dwgio
