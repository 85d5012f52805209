// Databases written as DWG sections of every version read back with the kernel's own decoders:
// the same entities with their handles, layers and key properties.
#include "platform/drawingsdk/io/dwg/dwg_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <map>
#include <set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_curves.h"
#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_texts.h"
#include "platform/drawingsdk/io/dwg/dwg_file.h"
#include "platform/drawingsdk/io/dwg/dwg_to_dxf.h"
#include "platform/drawingsdk/io/dwg/object_groups.h"
#include "platform/drawingsdk/io/dwg/object_map.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "testing/samples.h"

namespace dwgio {
namespace {

namespace fs = std::filesystem;

constexpr DwgVersion kVersions[] = {DwgVersion::R2000, DwgVersion::R2004, DwgVersion::R2007,
                                    DwgVersion::R2010, DwgVersion::R2013, DwgVersion::R2018};

class Services : public OdStaticRxObject<OdDbHostAppServices2> {
public:
    void warning(const char*, const OdString&) override {}
};

template <class T>
OdSmartPtr<T> OpenAs(const OdDbObjectId& id) {
    OdDbObjectPtr obj = id.openObject();
    return obj && obj->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(obj.get())) : OdSmartPtr<T>();
}

// Writes the database as sections and reads them back through the decoders.
OdDbDatabasePtr RoundTrip(Services& services, OdDbDatabase& db, DwgVersion version, DwgEncodeReport* report = nullptr) {
    const DwgSectionsOut sections = EncodeDwgSections(db, version, report);
    DwgFile file;
    file.version = version;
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
    const DwgReadResult result = DecodeDwgSections(file, map, options);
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
            // The first of each code: what follows an embedded object is not the entity's own.
            const ObjectGroups groups = CaptureGroups(entity.get(), OdDb::vAC32);
            for (const CapturedGroup& g : groups.groups) {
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
    return DwgVersion::R2000;
}

// Objects of the kinds written field by field, as their groups (handles are kept on writing),
// without the fields the version or the drawing's own version does not store. A null reference
// is the same as none. DXF writers differ in the order of fields and leave some out, so groups
// of a drawing read from DXF come in the order of their codes.
std::map<std::uint64_t, std::vector<std::string>> SupportObjects(OdDbDatabase& source, OdDbDatabase& db, DwgVersion version) {
    static const std::set<std::string> kKinds = {"SCALE", "IMAGEDEF", "IMAGEDEF_REACTOR", "RASTERVARIABLES", "WIPEOUTVARIABLES", "MLINESTYLE", "SORTENTSTABLE", "PLOTSETTINGS", "MLEADERSTYLE"};
    const bool fromDxf = source.originalFileType() == OdDb::kDxf;
    const DwgVersion sourceVersion = source.originalFileType() == OdDb::kDwg || fromDxf ? DwgVersionOf(source.originalFileVersion()) : DwgVersion::R2018;
    const DwgVersion stored = sourceVersion == DwgVersion::Unknown ? version : std::min(version, sourceVersion);
    std::map<std::uint64_t, std::vector<std::string>> out;
    db.forEachObject([&](const OdDbObjectId& id) {
        OdDbObjectPtr o = id.isErased() ? OdDbObjectPtr() : id.openObject();
        const std::string kind = o ? o->dxfName().toUtf8() : std::string();
        if (!kKinds.count(kind)) return;
        std::vector<CapturedGroup> groups = CaptureGroups(o.get(), OdDb::vAC32).groups;
        if (kind == "MLEADERSTYLE") {
            // Some DXF writers give the top attachment the bottom one's code.
            int bottoms = 0;
            for (CapturedGroup& g : groups) {
                if (g.code == 272 && ++bottoms == 2) g.code = 273;
            }
        }
        if (fromDxf) std::stable_sort(groups.begin(), groups.end(), [](const CapturedGroup& a, const CapturedGroup& b) { return a.code < b.code; });
        std::vector<std::string>& s = out[o->getDbHandle().value()];
        for (const CapturedGroup& g : groups) {
            if (StoredSince(kind, g.code) > stored) continue;
            if (g.code >= 330 && g.code <= 369 && g.isText && ParseHandle(g.text) == 0) continue;
            s.push_back(std::to_string(g.code) + "=" + (g.isText ? g.text : std::to_string(g.real) + "/" + std::to_string(g.integer)));
        }
    });
    return out;
}

// The written object has every group of the source's; a DWG object always stores all its fields,
// so one read from DXF may gain those the file left out.
void ExpectSameGroups(const std::vector<std::string>& source, const std::vector<std::string>* back, bool fromDxf, std::uint64_t handle) {
    if (!back) {
        ADD_FAILURE() << "object " << std::hex << handle << " is missing";
        return;
    }
    std::vector<std::string> kept = *back;
    if (fromDxf) {
        std::set<std::string> codes;
        for (const std::string& g : source) codes.insert(g.substr(0, g.find('=')));
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const std::string& g) { return !codes.count(g.substr(0, g.find('='))); }),
                   kept.end());
    }
    auto join = [](const std::vector<std::string>& groups) {
        std::string s;
        for (const std::string& g : groups) s += g + " ";
        return s;
    };
    EXPECT_EQ(join(source), join(kept)) << "object " << std::hex << handle;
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
    static const std::set<std::string> kKinds = {"LINE", "CIRCLE", "ARC", "POINT", "ELLIPSE", "RAY", "XLINE", "TEXT",
                                                 "ATTDEF", "MTEXT", "INSERT", "LWPOLYLINE", "POLYLINE", "SOLID",
                                                 "TRACE", "3DFACE", "SPLINE", "DIMENSION", "HATCH", "VIEWPORT", "TOLERANCE", "IMAGE", "WIPEOUT", "MLINE", "LEADER", "REGION", "3DSOLID", "BODY"};
    return kKinds.count(type) || (keptAsData && type == "ACAD_PROXY_ENTITY");
}

// Compares what the version can hold; returns the number of entities compared.
int ExpectSameDrawing(OdDbDatabase& source, const std::map<std::uint64_t, EntitySummary>& before,
                      const std::set<std::string>& layers, OdDbDatabase& back, DwgVersion version) {
    const auto after = Entities(back);
    const bool sameVersion = source.originalFileType() == OdDb::kDwg && DwgVersionOf(source.originalFileVersion()) == version;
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
        bool same = a.type == e.type && a.layer == e.layer && a.text == e.text;
        for (const auto& [code, value] : e.values) {
            // Later versions keep a leader's annotation box with the annotation only.
            if (e.type == "LEADER" && code == 40 && version >= DwgVersion::R2010) continue;
            auto v = a.values.find(code);
            same = same && v != a.values.end() && std::fabs(v->second - value) <= 1e-9 * std::max(1.0, std::fabs(value));
        }
        if (!same && reported++ < 5) {
            ADD_FAILURE() << "entity " << std::hex << handle << " (" << e.type << "/" << a.type << ") differs: layer " << e.layer << "/"
                          << a.layer << ", text " << e.text << "/" << a.text << ", values " << e.values.size() << "/" << a.values.size();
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
int RoundTripAll(std::vector<fs::path> paths) {
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
    std::atomic<std::size_t> next{0};
    std::atomic<int> compared{0};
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
                const auto objects = SupportObjects(*db, *db, v);
                const auto objectsBack = SupportObjects(*db, *back, v);
                for (const auto& [handle, groups] : objects) {
                    auto it = objectsBack.find(handle);
                    ExpectSameGroups(groups, it == objectsBack.end() ? nullptr : &it->second, db->originalFileType() == OdDb::kDxf, handle);
                }
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return compared;
}

TEST(DwgEncoder, EveryCorpusDrawingReadsBackInEveryVersion) {
    EXPECT_GT(RoundTripAll(Drawings("corpus", ".dwg")), 10000);
}

TEST(DwgEncoder, DxfOnlyDrawingsReadBack) {
    std::vector<fs::path> paths;
    for (const char* name : {"3dface.dxf", "custom_blocks.dxf", "dimension_in_block.dxf", "groups.dxf", "dxf_unicode.dxf",
                             "multi_insert_with_attribs.dxf", "ASCII_R12.dxf", "caret_encoding.dxf"}) {
        paths.push_back(velmora::testing::SamplesDir("dxf") / name);
    }
    EXPECT_GT(RoundTripAll(paths), 100);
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

TEST(DwgEncoder, RefusesVersionsItDoesNotWrite) {
    Services services;
    OdDbDatabasePtr db = services.createDatabase(true);
    EXPECT_THROW(EncodeDwgSections(*db, DwgVersion::R14), DwgWriteError);
}

}  // namespace
}  // namespace dwgio
