/*
 * Turns a drawing database into the sections of a DWG file: objects with their map, header,
 * classes, data store, preview and summary info. Prepare runs first and fills the symbol handles,
 * class numbers and owner lists that encoding an object draws on through the shared context. One
 * pass over the database then writes the objects and notes those it cannot write; if there are
 * any, a second pass encodes again just the objects that refer to them. The header and the classes
 * follow, since they need what the passes found.
 */
#include "platform/drawingsdk/io/dwg/pipeline/dwg_encoder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_light.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/container/code_page.h"
#include "platform/drawingsdk/io/common/built_solids.h"
#include "platform/drawingsdk/io/common/data_store.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/dwg/container/dwg_checksums.h"
#include "platform/drawingsdk/io/dwg/objects/database_version.h"
#include "platform/drawingsdk/io/dwg/objects/dwg_kinds.h"
#include "platform/drawingsdk/io/dwg/objects/encode_state.h"
#include "platform/drawingsdk/io/dwg/objects/light_layout.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"
#include "platform/drawingsdk/io/dwg/container/layout_writer.h"
#include "platform/drawingsdk/io/common/modeler_data.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"
#include "platform/drawingsdk/io/dwg/sections/preview_image.h"
#include "platform/drawingsdk/io/dwg/container/string_stream.h"
#include "platform/drawingsdk/io/dwg/sections/summary_info.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_mleader.h"

namespace dwgio {
namespace {

// Gives a null pointer both when nothing opens and when the object is of another class, so callers
// need one test before use.
template <class T>
OdSmartPtr<T> OpenAs(const OdDbObjectId& id) {
    OdDbObjectPtr o = id.openObject();
    return o && o->isKindOf(T::desc()) ? OdSmartPtr<T>(static_cast<T*>(o.get())) : OdSmartPtr<T>();
}

// Zero stands for no object in the links, owner lists and header references built from this.
std::uint64_t HandleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : id.getHandle().value(); }

// Classes the encoder may need beyond those the drawing recorded.
struct NeededClass {
    const wchar_t *dxfName, *cppName, *appName = L"ObjectDBX Classes";
    bool entity = false;
    std::int32_t proxyFlags = 0;
};
// Prepare adds each of these to a drawing that lacks it, whether or not the drawing has such an
// object.
constexpr NeededClass kNeededClasses[] = {
    {L"ACDBDICTIONARYWDFLT", L"AcDbDictionaryWithDefault"},
    {L"ACDBPLACEHOLDER", L"AcDbPlaceHolder"},
    {L"DICTIONARYVAR", L"AcDbDictionaryVar"},
};
// Classes added only to drawings that have such an object but not its class (made in code, or
// read from DXF files without a classes section), under the kind's own name, with the records the
// CAD program writes for them.
constexpr NeededClass kClassesByName[] = {
    {L"MULTILEADER", L"AcDbMLeader", L"ACDB_MLEADER_CLASS", true, 1025},
    {L"ACAD_TABLE", L"AcDbTable", L"ObjectDBX Classes", true, 1025},
    {L"LIGHT", L"AcDbLight", L"SCENEOE", true, 1025},
    {L"MESH", L"AcDbSubDMesh", L"ObjectDBX Classes", true},
    {L"EXTRUDEDSURFACE", L"AcDbExtrudedSurface", L"ObjectDBX Classes", true},
    {L"LOFTEDSURFACE", L"AcDbLoftedSurface", L"ObjectDBX Classes", true},
    {L"PLANESURFACE", L"AcDbPlaneSurface", L"ObjectDBX Classes", true, 4095},
    {L"REVOLVEDSURFACE", L"AcDbRevolvedSurface", L"ObjectDBX Classes", true},
    {L"SWEPTSURFACE", L"AcDbSweptSurface", L"ObjectDBX Classes", true},
    {L"SPATIAL_FILTER", L"AcDbSpatialFilter"},
    {L"SUN", L"AcDbSun", L"SCENEOE", false, 1153},
    {L"MATERIAL", L"AcDbMaterial", L"ObjectDBX Classes", false, 1153},
    {L"DATATABLE", L"AcDbDataTable"},
    {L"TABLESTYLE", L"AcDbTableStyle", L"ObjectDBX Classes", false, 4095},
    {L"CELLSTYLEMAP", L"AcDbCellStyleMap", L"ObjectDBX Classes", false, 1152},
    {L"TABLECONTENT", L"AcDbTableContent", L"ObjectDBX Classes", false, 1152},
    {L"TABLEGEOMETRY", L"AcDbTableGeometry", L"ObjectDBX Classes", false, 1152},
    {L"FIELD", L"AcDbField", L"ObjectDBX Classes", false, 1152},
    {L"FIELDLIST", L"AcDbFieldList", L"ObjectDBX Classes", false, 1152},
    {L"MLEADERSTYLE", L"AcDbMLeaderStyle", L"ACDB_MLEADERSTYLE_CLASS", false, 4095},
    {L"SCALE", L"AcDbScale", L"ObjectDBX Classes", false, 1153},
    {L"VISUALSTYLE", L"AcDbVisualStyle", L"ObjectDBX Classes", false, 4095},
    {L"ACDBDETAILVIEWSTYLE", L"AcDbDetailViewStyle", L"ObjectDBX Classes", false, 1025},
    {L"ACDBSECTIONVIEWSTYLE", L"AcDbSectionViewStyle", L"ObjectDBX Classes", false, 1025},
    {L"RASTERVARIABLES", L"AcDbRasterVariables", L"ISM"},
    {L"SORTENTSTABLE", L"AcDbSortentsTable"},
    {L"PLOTSETTINGS", L"AcDbPlotSettings"},
    {L"GEODATA", L"AcDbGeoData", L"ObjectDBX Classes", false, 4095},
    {L"SECTIONOBJECT", L"AcDbSection", L"ObjectDBX Classes", true, 1025},
    {L"SECTION_MANAGER", L"AcDbSectionManager", L"ObjectDBX Classes", false, 1024},
    {L"SECTION_SETTINGS", L"AcDbSectionSettings", L"ObjectDBX Classes", false, 1024},
};

// The entity flag has to match as well as the name: MESH asked for as a plain object gives null.
const NeededClass* ClassByName(std::wstring_view name, bool entity) {
    for (const NeededClass& c : kClassesByName)
        if (c.entity == entity && name == c.dxfName) return &c;
    return nullptr;
}

// The position in the encoder's list is the type number less 500, so entries may be appended but
// not moved or removed. The instances are counted as objects are written.
struct ClassOut {
    OdDbDxfClassRecord record;
    std::uint32_t instances = 0;
};

// Answers the header encoder's questions about variables and handles. Variables and dictionary
// handles are copied when it is built, so later changes to them in the database do not show; the
// database and the context are held by reference and must outlive it.
class HeaderFromDatabase : public HeaderSource {
public:
    HeaderFromDatabase(OdDbDatabase& db, const EncodeContext& ctx, std::uint64_t viewportEntityControl)
        : db_(db), ctx_(ctx), viewportEntityControl_(viewportEntityControl) {
        for (const auto& v : db.header().variables()) {
            std::vector<Group>& groups = vars_[v.name];
            for (const OdDbKeptGroup& g : v.groups) {
                // Both number forms are filled whichever one the group had, so a reader may ask
                // for either. A double of 2.7 gives the real 2.7 and the integer 2, as the cast
                // cuts off the fraction.
                groups.push_back({g.code, g.type == OdDxfType::kDouble ? g.real : static_cast<double>(g.integer),
                                  g.type == OdDxfType::kDouble ? static_cast<std::int64_t>(g.real) : g.integer,
                                  g.text});
            }
        }
        if (OdSmartPtr<OdDbDictionary> root = OpenAs<OdDbDictionary>(db.getNamedObjectsDictionaryId())) {
            for (const auto& e : root->entries()) dictionaries_[e.name.toUtf8()] = HandleOf(e.id);
        }
    }

    const std::vector<Group>* Find(std::string_view name) const override {
        auto it = vars_.find(std::string(name));
        return it == vars_.end() ? nullptr : &it->second;
    }

    std::uint64_t HandSeed() const override { return db_.handseed().value(); }

    std::uint64_t Resolve(HeaderRef ref, std::string_view name) const override {
        return ctx_.Reference(Find(ref, name));
    }

private:
    // The name matters only for the symbol kinds; the tables, dictionaries and special records
    // ignore it, which is why Run can pass an empty one. A kind without a case gives 0.
    std::uint64_t Find(HeaderRef ref, std::string_view name) const {
        const std::wstring wide = odUtf8ToWide(name);
        switch (ref) {
            case HeaderRef::Layer: return ctx_.Symbol(SymbolKind::Layer, wide);
            case HeaderRef::TextStyle: return ctx_.Symbol(SymbolKind::TextStyle, wide);
            case HeaderRef::Linetype: return ctx_.Symbol(SymbolKind::Linetype, wide);
            case HeaderRef::DimStyle: return ctx_.Symbol(SymbolKind::DimStyle, wide);
            case HeaderRef::Ucs: return ctx_.Symbol(SymbolKind::Ucs, wide);
            case HeaderRef::Block: return ctx_.Symbol(SymbolKind::Block, wide);
            case HeaderRef::MlineStyle: return ctx_.Symbol(SymbolKind::MlineStyle, wide);
            case HeaderRef::BlockControl: return HandleOf(db_.getBlockTableId());
            case HeaderRef::LayerControl: return HandleOf(db_.getLayerTableId());
            case HeaderRef::StyleControl: return HandleOf(db_.getTextStyleTableId());
            case HeaderRef::LinetypeControl: return HandleOf(db_.getLinetypeTableId());
            case HeaderRef::ViewControl: return HandleOf(db_.getViewTableId());
            case HeaderRef::UcsControl: return HandleOf(db_.getUCSTableId());
            case HeaderRef::VportControl: return HandleOf(db_.getViewportTableId());
            case HeaderRef::AppidControl: return HandleOf(db_.getRegAppTableId());
            case HeaderRef::DimstyleControl: return HandleOf(db_.getDimStyleTableId());
            case HeaderRef::ViewportEntityControl: return viewportEntityControl_;
            case HeaderRef::GroupDictionary: return Dictionary("ACAD_GROUP");
            case HeaderRef::MlineStyleDictionary: return Dictionary("ACAD_MLINESTYLE");
            case HeaderRef::NamedObjects: return HandleOf(db_.getNamedObjectsDictionaryId());
            case HeaderRef::LayoutDictionary: return Dictionary("ACAD_LAYOUT");
            case HeaderRef::PlotSettingsDictionary: return Dictionary("ACAD_PLOTSETTINGS");
            case HeaderRef::PlotStyleDictionary: return Dictionary("ACAD_PLOTSTYLENAME");
            case HeaderRef::MaterialDictionary: return Dictionary("ACAD_MATERIAL");
            case HeaderRef::ColorDictionary: return Dictionary("ACAD_COLOR");
            case HeaderRef::VisualStyleDictionary: return Dictionary("ACAD_VISUALSTYLE");
            case HeaderRef::PaperSpace: return ctx_.paperSpace;
            case HeaderRef::ModelSpace: return ctx_.modelSpace;
            case HeaderRef::ByLayer: return ctx_.byLayer;
            case HeaderRef::ByBlock: return ctx_.byBlock;
            case HeaderRef::Continuous: return ctx_.continuous;
            default: return 0;
        }
    }

    // A drawing need not have each of these dictionaries; 0 means it has none under that name.
    std::uint64_t Dictionary(const char* name) const {
        auto it = dictionaries_.find(name);
        return it == dictionaries_.end() ? 0 : it->second;
    }
    OdDbDatabase& db_;
    const EncodeContext& ctx_;
    std::uint64_t viewportEntityControl_;
    std::map<std::string, std::vector<Group>> vars_;
    std::map<std::string, std::uint64_t> dictionaries_;
};

class Encoder {
public:
    // Members are built in the order they are declared, so codePage_ must stay declared before
    // text_, which is made from it. The context keeps a pointer to text_, and a copied or moved
    // Encoder would still point into the old one.
    Encoder(OdDbDatabase& db, DwgVersion version, DwgEncodeReport& report)
        : db_(db), report_(report), codePage_(CodePageNumber(db.header().getString("$DWGCODEPAGE"))), text_(codePage_) {
        ctx_.version = version;
        ctx_.dbVersion = DatabaseVersionOf(version);
        ctx_.text = &text_;
    }

    DwgSectionsOut Run() {
        Prepare();
        DwgSectionsOut out;
        out.version = ctx_.version;
        out.maintenance = MaintenanceNumber(ctx_.version);
        out.codePage = codePage_;
        // Must come before the objects are encoded, as it fills the data store handles and the
        // modeler data in the context they are encoded with.
        GatherDataStore();
        db_.forEachObject([&](const OdDbObjectId& id) {
            if (id.isErased()) return;
            if (OdDbObjectPtr o = id.openObject()) EncodeOne(*o, out);
        });
        // Runs before the sort below: it pairs the map with references_ by position and takes an
        // object's end from the offset of the next one, and both hold only in the order of
        // writing.
        if (!leftOut_.empty()) RewriteWithoutLeftOut(out);
        // Built after the rewrite, which removes the records of objects that were left out.
        if (!dataStore_.records.empty()) out.dataStore = BuildDataStore(dataStore_);
        std::sort(out.objectMap.begin(), out.objectMap.end(),
                  [](const DwgObjectOffset& a, const DwgObjectOffset& b) { return a.handle < b.handle; });
        // Made only now because the object pass may find the viewport entity table, and its handle
        // is passed by value.
        HeaderFromDatabase header(db_, ctx_, viewportEntityControl_);
        out.header = EncodeHeaderVariables(ctx_.version, &text_, header);
        out.keyHandles[0] = header.HandSeed();
        const HeaderRef keys[] = {
            HeaderRef::BlockControl,          HeaderRef::LayerControl, HeaderRef::StyleControl,
            HeaderRef::LinetypeControl,       HeaderRef::ViewControl,  HeaderRef::UcsControl,
            HeaderRef::VportControl,          HeaderRef::AppidControl, HeaderRef::DimstyleControl,
            HeaderRef::ViewportEntityControl, HeaderRef::NamedObjects, HeaderRef::MlineStyleDictionary,
            HeaderRef::GroupDictionary};
        // Slot 0 holds the handle seed, so the thirteen references fill slots 1 to 13. Their
        // meaning lies in their position, and reordering the list would change which record each
        // slot names.
        for (std::size_t i = 0; i < std::size(keys); ++i) out.keyHandles[i + 1] = header.Resolve(keys[i], {});
        // The classes carry instance counts and may have grown during the object pass, so they
        // cannot be written earlier.
        out.classes = EncodeClasses();
        out.preview = PreviewBlock(ThumbnailBitmap(db_), ctx_.version);
        // Nonzero only from AC1018 on, where Prepare found a DWGPROPS record; otherwise the
        // section stays empty.
        if (ctx_.drawingProperties != 0) {
            const OdDbObjectId id = db_.getOdDbObjectId(OdDbHandle(ctx_.drawingProperties));
            const ObjectGroups groups = CaptureGroups(id.openObject().get(), ctx_.dbVersion);
            const GroupView record = groups.all().Subclass("AcDbXrecord");
            out.summaryInfo = SummaryInfoSection(record.begin(), record.end(), ctx_.version, text_);
        }
        for (const auto& [kind, count] : skipped_) {
            // Kinds this writer has no encoder for, or kept as the bits of another version.
            report_.warnings.push_back(std::to_string(count) + " " + kind +
                                       " left out: this program cannot write them to DWG " + SignatureOf(ctx_.version));
        }
        for (const auto& [application, count] : unregisteredApplications_) {
            report_.warnings.push_back("the extended data of " + std::to_string(count) + " objects left out: " +
                                       "the drawing does not register its application " + application);
        }
        if (tablesAsInserts_ > 0) {
            report_.warnings.push_back(std::to_string(tablesAsInserts_) +
                                       " ACAD_TABLE saved as inserts of their blocks: their cells do not "
                                       "fill their rows and columns");
        }
        return out;
    }

private:
    // Objects are written as they come, and one may point at an object met later that cannot be
    // written: those that do are written again once all that is left out is known, with the lists
    // and links of their owners made without them; the others keep their bytes.
    void RewriteWithoutLeftOut(DwgSectionsOut& out) {
        // From here on the context carries the left-out set, so the repeated encodings and the
        // rebuilt owner lists can take it into account. The first pass could not know it in full.
        ctx_.leftOut = std::move(leftOut_);
        const auto left = [&](std::uint64_t h) { return ctx_.leftOut.contains(h); };
        std::erase_if(dataStore_.records, [&](const DsRecord& r) { return left(r.handle); });
        std::vector<bool> again(out.objectMap.size());
        for (std::size_t i = 0; i < again.size(); ++i) {
            // Each pair is a half-open range: {10, 13} covers entries 10 to 12. Objects kept as
            // bits have an empty range and are thus never encoded again.
            const auto [first, last] = references_[i];
            again[i] = std::any_of(ctx_.referenced.begin() + first, ctx_.referenced.begin() + last, left);
        }
        // With nothing to encode again the buffer and the offsets stand as they are.
        if (std::find(again.begin(), again.end(), true) == again.end()) return;
        // Entities and table records are listed by their owners and linked to their neighbours.
        const bool placed = std::any_of(ctx_.leftOut.begin(), ctx_.leftOut.end(), [&](std::uint64_t h) {
            return placement_.contains(h) || OpenAs<OdDbSymbolTableRecord>(db_.getOdDbObjectId(OdDbHandle(h)));
        });
        if (placed) {
            // Owner lists are built by appending, so without this clearing each handle would be
            // listed twice.
            placement_.clear();
            PlaceOwnedObjects();
        }
        std::vector<std::uint8_t> objects;
        objects.reserve(out.objects.size());
        for (std::size_t i = 0; i < again.size(); ++i) {
            // The old begin and end are read before this entry's offset is replaced, and the next
            // entry still has its old offset. With objects at 0, 40 and 90, if the first shrinks
            // to 36 bytes, the second is still copied from 40 to 90 but is now recorded at 36.
            const std::uint32_t begin = out.objectMap[i].offset;
            const std::size_t end = i + 1 < again.size() ? out.objectMap[i + 1].offset : out.objects.size();
            out.objectMap[i].offset = static_cast<std::uint32_t>(objects.size());
            OdDbObjectPtr o;
            if (again[i]) o = db_.getOdDbObjectId(OdDbHandle(out.objectMap[i].handle)).openObject();
            // The old bytes are copied for an object not marked, one that does not open, and one
            // whose encoding gives type 0. The map keeps its length, so each entry still has an
            // object behind it.
            if (!o || Encode(*o, CaptureGroups(o.get(), ctx_.dbVersion), objects) == 0)
                objects.insert(objects.end(), out.objects.begin() + begin, out.objects.begin() + end);
        }
        out.objects = std::move(objects);
    }

    // The data store a drawing kept as its ACDSDATA section (read from an AC1027+ file, or the
    // binary modeler data of an earlier one). Earlier versions have no place for the store: block
    // previews are rebuilt by the CAD program, and solids, regions, bodies and surfaces carry their
    // data themselves; other kinds are written without it.
    void GatherDataStore() {
        DataStore store;
        for (const auto& section : db_.keptSections()) {
            if (section.name != "ACDSDATA") continue;
            try {
                store = DataStoreFromGroups(section.groups);
                // Records of objects erased since the drawing was read go with them.
                std::erase_if(store.records, [&](const DsRecord& r) {
                    const OdDbObjectId id = db_.getOdDbObjectId(OdDbHandle(r.handle));
                    return id.isNull() || id.isErased();
                });
                if (ctx_.version < DwgVersion::R2013) {
                    std::size_t dropped = 0;
                    for (const DsRecord& r : store.records) {
                        OdDbObjectPtr o = db_.getOdDbObjectId(OdDbHandle(r.handle)).openObject();
                        // Records whose owner is not an entity are passed over without being
                        // counted, so the warning speaks only of geometry.
                        if (!o || !o->isKindOf(OdDbEntity::desc())) continue;
                        const OdString type = o->dxfName();
                        if (o->isKindOf(OdDbModelerGeometry::desc()) && IsBinaryModelerData(r.data))
                            CarryModelerData(type.toUtf8(), r);
                        else
                            ++dropped;
                    }
                    if (dropped) {
                        report_.warnings.push_back("the binary modeler data of " + std::to_string(dropped) +
                                                   " solids, regions or surfaces left out: DWG " +
                                                   SignatureOf(ctx_.version) + " cannot hold it");
                    }
                    // dataStore_ stays empty on this path, which makes Run write no data store
                    // section.
                    return;
                }
            } catch (const DwgReadError& e) {
                report_.warnings.push_back(std::string("the data store (binary modeler data) was left out: ") +
                                           e.what());
                // After a failed read the save goes on with an empty store, to which built solids
                // can still be added below.
                store = {};
            }
            break;
        }
        if (ctx_.version < DwgVersion::R2013) return;
        AddBuiltSolids(db_, store);
        // The context needs the handles before any object is encoded, while the records themselves
        // wait in dataStore_ until all objects are written.
        for (const DsRecord& r : store.records) ctx_.dataStoreHandles.insert(r.handle);
        dataStore_ = std::move(store);
    }

    // A solid's binary modeler data as a version before AC1027 carries it inside the entity:
    // binary from AC1021 on, as text before. AC1018 files of the CAD program carry binary data
    // too; it stands in where no text form can be made. A solid whose data cannot be carried is
    // named with the reason.
    void CarryModelerData(const std::string& type, const DsRecord& record) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data.data());
        std::string why;
        // The text form is tried for AC1015 and AC1018. If it fails, AC1018 goes on to the binary
        // form below, while AC1015 falls through to the warning with this reason.
        if (ctx_.version < DwgVersion::R2007) {
            try {
                ctx_.modelerData[record.handle] = {1, FlippedModelerText(ModelerTextFromBinary(record.data))};
                return;
            } catch (const DwgReadError& e) {
                why = e.what();
            }
        }
        // Reached by AC1018 after a failed text form, and directly by AC1021 and AC1024. A second
        // failure replaces the first reason, so the warning gives the last one.
        if (ctx_.version >= DwgVersion::R2004) {
            try {
                // Inside the entity the data's end mark is all that ends it: it must be whole.
                ctx_.modelerData[record.handle] = {
                    2, record.data.substr(0, BinaryModelerDataSize(bytes, record.data.size()))};
                return;
            } catch (const DwgReadError& e) {
                why = e.what();
            }
        }
        char handle[24];
        // A 64-bit handle takes at most 16 hexadecimal digits, so 24 characters leave room for it
        // and the closing null.
        std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(record.handle));
        report_.warnings.push_back("the modeler data of " + type + " " + handle + " left out: DWG " +
                                   SignatureOf(ctx_.version) + " cannot hold it as the drawing has it: " + why);
    }

    // Records the handle of each live record under its name, so that names in groups can be turned
    // into handles. A table the drawing lacks adds nothing.
    void Symbols(const OdDbObjectId& tableId, SymbolKind kind) {
        OdSmartPtr<OdDbSymbolTable> table = OpenAs<OdDbSymbolTable>(tableId);
        if (!table) return;
        for (const OdDbObjectId& id : table->recordIds()) {
            if (id.isErased()) continue;
            if (OdSmartPtr<OdDbSymbolTableRecord> r = OpenAs<OdDbSymbolTableRecord>(id))
                ctx_.AddSymbol(kind, r->getName().str(), HandleOf(id));
        }
    }

    // Entities and their sequences in the order of their owners' lists, with the links of each.
    void PlaceSequence(const std::vector<OdDbObjectId>& ids, std::uint8_t mode) {
        // Erased entries are dropped before linking, so the links close over the gap: for A, an
        // erased B, and C, the next of A is C and the previous of C is A. Both ends of the chain
        // get 0.
        std::vector<std::uint64_t> chain;
        for (const OdDbObjectId& id : ids) {
            if (!id.isErased()) chain.push_back(HandleOf(id));
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EntityPlacement& p = placement_[chain[i]];
            p.mode = mode;
            p.previous = i > 0 ? chain[i - 1] : 0;
            p.next = i + 1 < chain.size() ? chain[i + 1] : 0;
        }
    }

    // The class an object of one of those kinds is written under; null for other objects and
    // for entities kept as data, which are written as read or not at all. Looked up once per
    // class: naming an object costs a conversion, and a save meets every object.
    const NeededClass* NeededClassOf(const OdDbObject& o, bool entity) const {
        if (o.isKindOf(OdDbProxyEntity::desc())) return nullptr;
        // Objects kept as data go by the name they were read under.
        if (o.isKindOf(OdDbProxyObject::desc())) return ClassByName(o.dxfName().str(), entity);
        // A null answer is cached too, so it is the insertion and not the value that tells whether
        // a class was already looked up.
        const auto [it, added] = neededClasses_.try_emplace(o.isA());
        if (added) it->second = ClassByName(o.dxfName().str(), entity);
        return it->second;
    }

    bool Encodable(const OdDbObject& o) const {
        // The order of these tests matters. Kept bits need no encoder and so come first. Lights
        // must be settled before the class table, which lists LIGHT and would accept them in
        // versions whose layout is not confirmed.
        if (KeptBits(o)) return true;
        // Lights only in the versions whose layout is confirmed (the others leave them out).
        if (o.isKindOf(OdDbLight::desc())) return LightLayoutConfirmed(ctx_.version);
        if (NeededClassOf(o, true)) return true;  // their class is added where missing
        const DwgKind* kind = KindOf(o);
        return kind && kind->entity && TypeToWrite(*kind, ctx_) != 0;
    }

    // The kind of the object's name, looked up once per field table where the table gives the
    // name; proxies carry names of their own.
    const DwgKind* KindOf(const OdDbObject& o) const {
        const OdString& name = o.dxfName();
        const OdDbClassFields& fields = o.dxfFields();
        // Compares addresses, not text: only when the name is the table's own string does it hold
        // for all objects that share the table, and only then may the answer be cached under it.
        if (&name != &fields.wideDxfName) return KindOfDxfName(name.str());
        const auto [it, added] = kindsOfTables_.try_emplace(&fields);
        if (added) it->second = KindOfDxfName(name.str());
        return it->second;
    }

    // Fills everything in the context that does not depend on encoding. The special handles come
    // first, since the owner lists built at the end compare against them to set modes and to put
    // special records last.
    void Prepare() {
        ctx_.modelSpace = HandleOf(db_.getModelSpaceId());
        ctx_.paperSpace = HandleOf(db_.getPaperSpaceId());
        ctx_.byLayer = HandleOf(db_.getLinetypeByLayerId());
        ctx_.byBlock = HandleOf(db_.getLinetypeByBlockId());
        ctx_.continuous = HandleOf(db_.getLinetypeContinuousId());
        Symbols(db_.getLayerTableId(), SymbolKind::Layer);
        Symbols(db_.getLinetypeTableId(), SymbolKind::Linetype);
        Symbols(db_.getTextStyleTableId(), SymbolKind::TextStyle);
        Symbols(db_.getDimStyleTableId(), SymbolKind::DimStyle);
        Symbols(db_.getBlockTableId(), SymbolKind::Block);
        Symbols(db_.getUCSTableId(), SymbolKind::Ucs);
        Symbols(db_.getRegAppTableId(), SymbolKind::Appid);
        if (OdSmartPtr<OdDbDictionary> root = OpenAs<OdDbDictionary>(db_.getNamedObjectsDictionaryId())) {
            // Multiline styles live in a dictionary and not in a symbol table, so Symbols cannot
            // gather them.
            if (OdSmartPtr<OdDbDictionary> styles = OpenAs<OdDbDictionary>(root->getAt(L"ACAD_MLINESTYLE"))) {
                for (const auto& e : styles->entries())
                    ctx_.AddSymbol(SymbolKind::MlineStyle, e.name.str(), HandleOf(e.id));
            }
            // From AC1018 on the drawing's properties live in the summary info section only.
            if (ctx_.version >= DwgVersion::R2004) {
                if (OdSmartPtr<OdDbXrecord> props = OpenAs<OdDbXrecord>(root->getAt(L"DWGPROPS"))) {
                    ctx_.drawingProperties = HandleOf(props->objectId());
                }
            }
        }

        // Classes: the drawing's own first, so that kept objects keep their type numbers.
        for (const OdDbDxfClassRecord& c : db_.dxfClasses()) classes_.push_back({c, 0});
        // Type numbers of classes start at 500, so the third class gets 502. If a name occurs
        // twice, emplace keeps the number of the first.
        for (std::size_t i = 0; i < classes_.size(); ++i) {
            ctx_.classNumbers.emplace(classes_[i].record.dxfName.str(), static_cast<std::uint16_t>(500 + i));
        }
        ctx_.classCount = classes_.size();
        // Done before the placing below, because that asks Encodable, which hands the context with
        // its class numbers to TypeToWrite.
        for (const NeededClass& n : kNeededClasses) AddClass(n);
        PlaceOwnedObjects();
    }

    // The entities of each block and their sequences, and the records of each table, with what
    // the save writes of them.
    void PlaceOwnedObjects() {
        // Builds placement_ from scratch by appending. It runs once from Prepare and again after
        // objects were left out, when the caller has to clear the map first.
        OdSmartPtr<OdDbBlockTable> blocks = OpenAs<OdDbBlockTable>(db_.getBlockTableId());
        if (!blocks) throw DwgWriteError("the drawing has no block table");
        for (const OdDbObjectId& id : blocks->recordIds()) {
            OdSmartPtr<OdDbBlockTableRecord> btr = OpenAs<OdDbBlockTableRecord>(id);
            if (!btr || id.isErased()) continue;
            btr->ensureBlockBeginEnd();
            const std::uint64_t h = HandleOf(id);
            // Mode 2 is for entities of model space, 1 for those of the current paper space and 0
            // for those of any other block, including the paper spaces of other layouts.
            const std::uint8_t mode = h == ctx_.modelSpace ? 2 : h == ctx_.paperSpace ? 1 : 0;
            std::vector<OdDbObjectId> contents;
            for (const OdDbObjectId& e : btr->entityIds()) {
                if (e.isErased()) continue;
                OdDbObjectPtr entity = e.openObject();
                // Encodable is asked here as in EncodeOne, so that a block does not list an entity
                // the object pass will refuse by the same test.
                if (!entity || !Encodable(*entity) || !ctx_.Holds(HandleOf(e))) continue;
                contents.push_back(e);
                PlaceChildren(*entity);
            }
            PlaceSequence(contents, mode);
            // The block record's own entry holds the list of what it owns, while each entity's
            // entry holds its links.
            std::vector<std::uint64_t>& owned = placement_[h].owned;
            for (const OdDbObjectId& e : contents) owned.push_back(HandleOf(e));
        }
        // Table entries, the special records last.
        for (const OdDbObjectId& tableId :
             {db_.getBlockTableId(), db_.getLayerTableId(), db_.getTextStyleTableId(), db_.getLinetypeTableId(),
              db_.getViewTableId(), db_.getUCSTableId(), db_.getViewportTableId(), db_.getRegAppTableId(),
              db_.getDimStyleTableId()}) {
            OdSmartPtr<OdDbSymbolTable> table = OpenAs<OdDbSymbolTable>(tableId);
            if (!table) continue;
            // These records are kept out of the loop and appended after it, so they appear once
            // and at the end: the block table closes with model space and paper space, the
            // linetype table with ByBlock and ByLayer.
            std::vector<std::uint64_t> special;
            if (tableId == db_.getBlockTableId()) special = {ctx_.modelSpace, ctx_.paperSpace};
            if (tableId == db_.getLinetypeTableId()) special = {ctx_.byBlock, ctx_.byLayer};
            std::vector<std::uint64_t>& owned = placement_[HandleOf(tableId)].owned;
            for (const OdDbObjectId& id : table->recordIds()) {
                const std::uint64_t h = HandleOf(id);
                if (!id.isErased() && ctx_.Holds(h) && std::find(special.begin(), special.end(), h) == special.end())
                    owned.push_back(h);
            }
            owned.insert(owned.end(), special.begin(), special.end());
        }
    }

    void AddClass(const NeededClass& n) {
        // A class is known by its DXF name alone, so a record the drawing already has under that
        // name wins over the one given here.
        const bool known = std::any_of(classes_.begin(), classes_.end(),
                                       [&](const ClassOut& c) { return c.record.dxfName.str() == n.dxfName; });
        if (known) return;
        ClassOut c;
        c.record.dxfName = OdString(n.dxfName);
        c.record.cppName = OdString(n.cppName);
        c.record.appName = OdString(n.appName);
        c.record.isEntity = n.entity;
        c.record.proxyFlags = n.proxyFlags;
        classes_.push_back(c);
        ctx_.classCount = classes_.size();
        // The entry was just appended, so its index is the size less one: the fifth class gets
        // 504. Numbers given earlier do not shift, which lets classes be added in the middle of
        // the object pass.
        ctx_.classNumbers.emplace(n.dxfName, static_cast<std::uint16_t>(500 + classes_.size() - 1));
    }

    // Links the vertices of a heavy polyline or the attributes of a block reference. Other
    // entities leave the list of children empty and get no entry from here.
    void PlaceChildren(const OdDbObject& entity) {
        std::vector<OdDbObjectId> children;
        OdDbObjectId seqend;
        if (entity.isKindOf(OdDbHeavyPolyline::desc())) {
            const auto& poly = static_cast<const OdDbHeavyPolyline&>(entity);
            children = poly.vertexIds();
            seqend = poly.seqendId();
        } else if (entity.isKindOf(OdDbBlockReference::desc())) {
            const auto& insert = static_cast<const OdDbBlockReference&>(entity);
            children = insert.attributeIds();
            seqend = insert.seqendId();
        }
        std::erase_if(children, [&](const OdDbObjectId& id) { return id.isErased() || !ctx_.Holds(HandleOf(id)); });
        // A sequence needs both a live child and an end record. When either is missing, nothing is
        // linked and the owner gets no list.
        if (children.empty() || seqend.isNull()) return;
        // The end record is part of the chain but not of the owned list. With attributes A and B
        // and end S the links run A, B, S, while the owner lists A and B and names S apart.
        std::vector<OdDbObjectId> chain = children;
        chain.push_back(seqend);
        PlaceSequence(chain, 0);
        EntityPlacement& p = placement_[HandleOf(entity.objectId())];
        for (const OdDbObjectId& c : children) p.owned.push_back(HandleOf(c));
        p.seqend = HandleOf(seqend);
    }

    // The bits of an object that was read from a DWG file of this version and not understood.
    const OdDbObject* KeptBits(const OdDbObject& o) const {
        // Raw bits fit only the version they were read from, so three things must hold: the object
        // is a proxy, the drawing came from a DWG file, and that file's version is the one being
        // written.
        const bool proxy = o.isKindOf(OdDbProxyEntity::desc()) || o.isKindOf(OdDbProxyObject::desc());
        if (!proxy || db_.originalFileType() != OdDb::kDwg || db_.originalFileVersion() != ctx_.dbVersion)
            return nullptr;
        // Version 0 marks the whole object kept as read; proxies with data of their own are encoded.
        const ObjectGroups groups = CaptureGroups(&o, ctx_.dbVersion);
        // The default of -1 keeps an object without a group 95 from counting as version 0.
        return groups.all().Int(95, -1) == 0 ? &o : nullptr;
    }

    bool WriteKept(const OdDbObject& o, DwgSectionsOut& out) {
        const ObjectGroups groups = CaptureGroups(&o, ctx_.dbVersion);
        const GroupView g = groups.all();
        // Group 93 gives the number of data bits, and the run of 310 groups right after it holds
        // the bytes; the first other code ends the run.
        const CapturedGroup* bits = g.Find(93);
        if (!bits) return false;
        std::string raw;
        for (const CapturedGroup* p = bits + 1; p != g.end() && p->code == 310; ++p) raw += p->text;
        const std::size_t dataEnd = static_cast<std::size_t>(bits->integer);
        // With no bytes, or a bit count beyond them, nothing has been appended yet. EncodeOne then
        // goes on to treat the object like any other.
        if (raw.empty() || dataEnd > raw.size() * 8) return false;
        DwgBitWriter head(ctx_.version);
        head.MS(static_cast<std::uint32_t>(raw.size()));
        // From AC1024 on the frame also states how many bits follow the data. For 50 bytes with
        // 370 data bits that is 400 - 370 = 30.
        if (ctx_.version >= DwgVersion::R2010) head.UMC(raw.size() * 8 - dataEnd);
        const std::uint32_t offset = static_cast<std::uint32_t>(out.objects.size());
        out.objects.insert(out.objects.end(), head.bytes().begin(), head.bytes().end());
        out.objects.insert(out.objects.end(), raw.begin(), raw.end());
        // The checksum covers the size prefix as well as the object's bytes, hence the offset
        // taken before the prefix was appended. It is stored low byte first.
        const std::uint16_t crc = Crc16(0xC0C1, out.objects.data() + offset, out.objects.size() - offset);
        out.objects.push_back(static_cast<std::uint8_t>(crc));
        out.objects.push_back(static_cast<std::uint8_t>(crc >> 8));
        out.objectMap.push_back({o.getDbHandle().value(), offset});
        references_.emplace_back(ctx_.referenced.size(), ctx_.referenced.size());  // its bits are kept as read
        ++report_.keptAsData;
        return true;
    }

    void EncodeOne(const OdDbObject& o, DwgSectionsOut& out) {
        if (!ctx_.Holds(o.getDbHandle().value())) return;
        if (KeptBits(o) && WriteKept(o, out)) {
            // The header refers to this table, so its handle is noted while it passes by;
            // otherwise the header gets 0.
            if (o.dxfName() == OdDbProxyObject::kViewportEntityHeaderTable)
                viewportEntityControl_ = HandleOf(o.objectId());
            return;
        }
        // Viewport entity headers go only into a file of the version they were read from: the CAD
        // program rebuilds them from the viewports, and later versions have none.
        if (o.isKindOf(OdDbProxyObject::desc()) && !static_cast<const OdDbProxyObject&>(o).hasDxfForm()) return;
        const bool entity = o.isKindOf(OdDbEntity::desc());
        if (entity && !Encodable(o)) {
            Skip(o);
            return;
        }
        const std::uint64_t handle = o.getDbHandle().value();
        if (entity) {
            // Block begin and end records are not in the lists of block contents, so they are let
            // through without a placement. Any other entity without one is left out with no
            // warning.
            if (placement_.find(handle) == placement_.end() && !o.isKindOf(OdDbBlockBegin::desc()) &&
                !o.isKindOf(OdDbBlockEnd::desc())) {
                leftOut_.insert(handle);  // in no block
                return;
            }
        }
        // The class has to be added before encoding, since its number is the type the object is
        // written under.
        if (const NeededClass* c = NeededClassOf(o, entity)) AddClass(*c);
        // Taken before encoding, so that the range noted below covers exactly the references this
        // object made.
        const std::size_t firstReference = ctx_.referenced.size();
        const std::uint32_t offset = static_cast<std::uint32_t>(out.objects.size());
        const ObjectGroups groups = CaptureGroups(&o, ctx_.dbVersion);
        const std::uint16_t type = Encode(o, groups, out.objects);
        // Type 0 means nothing was appended to the buffer, so the offset taken above is simply
        // dropped. Skip makes sure that objects already pointing here are encoded again.
        if (type == 0) {
            Skip(o);
            return;
        }
        if (type == kTypeInsert && o.isKindOf(OdDbTable::desc())) ++tablesAsInserts_;
        // The type number leads back to the class: 503 counts for the entry at index 3. Built-in
        // types lie below 500 and have no count.
        if (type >= 500 && type - 500u < classes_.size()) ++classes_[type - 500].instances;
        CountUnregisteredApplications(groups.all());
        // The map and references_ grow together here and in WriteKept, so one index means the same
        // object in both. RewriteWithoutLeftOut depends on that.
        out.objectMap.push_back({handle, offset});
        references_.emplace_back(firstReference, ctx_.referenced.size());
        ++report_.objects;
    }

    // The object framed with its type appended to `objects`; its type, or 0 when it is not written.
    std::uint16_t Encode(const OdDbObject& o, const ObjectGroups& groups, std::vector<std::uint8_t>& objects) {
        const DwgKind* kind = KindOf(o);
        // An entity class whose objects a dictionary owns: DXF lists them among the objects.
        const bool entity =
            o.isKindOf(OdDbEntity::desc()) || (kind && kind->entity && o.isKindOf(OdDbProxyObject::desc()));
        Encoding x(ctx_, o, groups);
        // The links and owned handles are copied in before the entity header is written. An object
        // with no entry keeps the default placement.
        if (auto it = placement_.find(x.handle); it != placement_.end()) x.place = it->second;
        if (entity) x.EntityHeader();
        std::uint16_t type = 0;
        // A kind is used only if it agrees with the object on being an entity; a mismatch, like a
        // missing kind, leaves the type at 0.
        if (kind && kind->entity == entity) type = kind->encode(x, TypeToWrite(*kind, ctx_));
        if (type != 0) x.Finish(type, objects);
        return type;
    }

    void Skip(const OdDbObject& o) {
        // The count by name feeds the warnings at the end of Run, and the handle in leftOut_
        // triggers the second pass.
        ++skipped_[o.dxfName().toUtf8()];
        leftOut_.insert(o.getDbHandle().value());
    }

    // Extended data refers to its application's record: that of an application the drawing does
    // not register has nothing to refer to and is left out.
    void CountUnregisteredApplications(const GroupView& groups) {
        for (const CapturedGroup& g : groups) {
            // Group 1001 opens the extended data of one application, and a symbol handle of 0
            // means that no such application is registered.
            if (g.code == 1001 && ctx_.Symbol(SymbolKind::Appid, odUtf8ToWide(g.text)) == 0)
                ++unregisteredApplications_[g.text];
        }
    }

    std::vector<std::uint8_t> EncodeClasses() {
        const DwgVersion v = ctx_.version;
        ObjectStreamsOut s(v, &text_);
        DwgBitWriter& w = s.data;
        if (v >= DwgVersion::R2004) {
            // The highest class number in use: with three classes, numbered 500 to 502, this is
            // 502.
            w.BS(static_cast<std::int16_t>(499 + classes_.size()));
            w.RC(0);
            w.RC(0);
            w.B(true);
        }
        for (std::size_t i = 0; i < classes_.size(); ++i) {
            const OdDbDxfClassRecord& c = classes_[i].record;
            w.BS(static_cast<std::int16_t>(500 + i));
            w.BS(static_cast<std::int16_t>(c.proxyFlags));
            // The three strings go through s.text() and not w, because from AC1021 on they are
            // gathered in a stream of their own, appended after the data below.
            s.text().TV(c.appName.str());
            s.text().TV(c.cppName.str());
            s.text().TV(c.dxfName.str());
            w.B(c.wasProxy);
            // The value tells entity classes (0x1F2) from object classes (0x1F3).
            w.BS(c.isEntity ? 0x1F2 : 0x1F3);
            if (v >= DwgVersion::R2004) {
                w.BL(static_cast<std::int32_t>(classes_[i].instances));
                w.BL(0);
                w.BL(0);
                w.BL(0);
                w.BL(0);
            }
        }
        // Before AC1021 there is no separate string stream, so the data is complete once it is
        // padded to a whole byte.
        if (v < DwgVersion::R2007) {
            w.alignToByte();
            return w.release();
        }
        DwgBitWriter body(v);
        // Holds the place of the length, which is known only after the strings are appended. It is
        // patched before the final alignment, so the padding does not count.
        body.RL(0);
        body.append(w);
        AppendStringStream(body, s.strings);
        body.patchRL(0, static_cast<std::uint32_t>(body.position()));
        body.alignToByte();
        return body.release();
    }

    OdDbDatabase& db_;
    DwgEncodeReport& report_;
    std::uint16_t codePage_;
    CodePageEncoder text_;
    EncodeContext ctx_;
    std::vector<ClassOut> classes_;
    std::unordered_map<std::uint64_t, EntityPlacement> placement_;
    std::map<std::string, std::size_t> skipped_;
    std::map<std::string, std::size_t> unregisteredApplications_;  // objects with its data, by name
    // Both caches are mutable because const lookups fill them. They last for one save, as the
    // Encoder does.
    mutable std::unordered_map<const OdRxClass*, const NeededClass*> neededClasses_;
    mutable std::unordered_map<const OdDbClassFields*, const DwgKind*> kindsOfTables_;
    std::unordered_set<std::uint64_t> leftOut_;
    // Of each object written, in the order written: where its references are in ctx_.referenced.
    std::vector<std::pair<std::size_t, std::size_t>> references_;
    DataStore dataStore_;
    std::size_t tablesAsInserts_ = 0;
    std::uint64_t viewportEntityControl_ = 0;  // kept as read, in its own version
};

}  // namespace

// A database version without a case gives Unknown instead of the nearest version, so the caller
// has to decide what to do with it.
DwgVersion DwgVersionOf(OdDb::DwgVersion version) {
    switch (version) {
        case OdDb::vAC15: return DwgVersion::R2000;
        case OdDb::vAC18: return DwgVersion::R2004;
        case OdDb::vAC21: return DwgVersion::R2007;
        case OdDb::vAC24: return DwgVersion::R2010;
        case OdDb::vAC27: return DwgVersion::R2013;
        case OdDb::vAC32: return DwgVersion::R2018;
        default: return DwgVersion::Unknown;
    }
}

// The range check relies on the version enumerators being in order of age. An Encoder gathers
// state as it runs, so each save gets a new one.
DwgSectionsOut EncodeDwgSections(OdDbDatabase& database, DwgVersion version, DwgEncodeReport* report) {
    if (version < DwgVersion::R2000 || version > DwgVersion::R2018) {
        throw DwgWriteError(std::string("DWG ") + SignatureOf(version) +
                            " files are not written; choose AC1015 to AC1032");
    }
    // Stands in when the caller wants no report. The Encoder keeps a reference to it, so it must
    // live until Run returns.
    DwgEncodeReport scratch;
    return Encoder(database, version, report ? *report : scratch).Run();
}

}  // namespace dwgio
