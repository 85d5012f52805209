#include "platform/drawingsdk/io/dwg/pipeline/dwg_to_dxf.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <span>
#include <cwctype>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "platform/drawingsdk/db/db_allocators.h"
#include "platform/drawingsdk/db/db_mapped_input.h"
#include "platform/drawingsdk/db/db_memory.h"
#include "platform/drawingsdk/io/dwg/container/code_page.h"
#include "platform/drawingsdk/io/common/data_store.h"
#include "platform/drawingsdk/io/dwg/sections/dwg_classes.h"
#include "platform/drawingsdk/io/dwg/container/dwg_file.h"
#include "platform/drawingsdk/io/common/dwg_read_error.h"
#include "platform/drawingsdk/io/common/dxf_group_writer.h"
#include "platform/drawingsdk/io/dwg/sections/header_variables.h"
#include "platform/drawingsdk/io/dwg/objects/object_decoder.h"
#include "platform/drawingsdk/io/dwg/container/object_map.h"
#include "platform/drawingsdk/io/dwg/pipeline/parallel_for.h"
#include "platform/drawingsdk/io/dwg/sections/preview_image.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace dwgio {
namespace {

bool IEquals(const std::wstring& a, const wchar_t* b) {
    const std::size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
}

bool IsSubEntity(std::uint16_t type) {
    switch (type) {
        case kTypeSeqend:
        case kTypeVertex2d:
        case kTypeVertex3d:
        case kTypeVertexMesh:
        case kTypeVertexPface:
        case kTypeVertexPfaceFace:
        case kTypeAttrib: return true;
        default: return false;
    }
}

using DecodedObjects = std::vector<DecodedObject, OdDbLargeAllocator<DecodedObject>>;

bool IsTableType(std::uint16_t type) { return type >= kTypeBlockControl && type <= kTypeVx; }

// The tables in the order a DXF file has them, each with its DWG record type.
struct TableKind {
    const char* name;
    std::uint16_t recordType;
};
constexpr TableKind kTables[] = {
    {"VPORT", kTypeVport}, {"LTYPE", kTypeLtype},       {"LAYER", kTypeLayer},
    {"STYLE", kTypeStyle}, {"VIEW", kTypeView},         {"UCS", kTypeUcs},
    {"APPID", kTypeAppid}, {"DIMSTYLE", kTypeDimstyle}, {"BLOCK_RECORD", kTypeBlockHeader}};

// The decoded objects by handle (the handle map's order).
class ObjectIndex {
public:
    ObjectIndex(DecodedObjects& objects, std::span<const ObjectLocation> locations)
        : objects_(objects), locations_(locations) {}

    DecodedObject* Find(std::uint64_t handle) const {
        auto it = std::lower_bound(locations_.begin(), locations_.end(), handle,
                                   [](const ObjectLocation& l, std::uint64_t h) { return l.handle < h; });
        if (it == locations_.end() || it->handle != handle) return nullptr;
        DecodedObject& o = objects_[static_cast<std::size_t>(it - locations_.begin())];
        return o.kind == ObjectKind::Unreadable || !o.listed ? nullptr : &o;
    }

    std::uint64_t HandleOf(const DecodedObject& o) const {
        return locations_[static_cast<std::size_t>(&o - objects_.data())].handle;
    }

    // A table as the stream gives it: the first control of its name, then the records it lists.
    template <class Visit>
    void ForEachTable(Visit visit) const {
        constexpr std::size_t kCount = std::size(kTables);
        const DecodedObject* controls[kCount] = {};
        for (const DecodedObject& o : objects_) {
            if (o.kind != ObjectKind::TableControl) continue;
            for (std::size_t t = 0; t < kCount; ++t) {
                if (!controls[t] && o.details->tableName == kTables[t].name) controls[t] = &o;
            }
        }
        for (std::size_t t = 0; t < kCount; ++t) {
            if (!controls[t]) continue;
            std::vector<const DecodedObject*> records;
            for (std::uint64_t h : controls[t]->details->owned) {
                const DecodedObject* r = Find(h);
                if (r && r->kind == ObjectKind::TableRecord) records.push_back(r);
            }
            visit(kTables[t], *controls[t], records);
        }
    }

    DecodedObjects& objects() const { return objects_; }

private:
    DecodedObjects& objects_;
    std::span<const ObjectLocation> locations_;
};

// The records that entities name, when the DXF reader will find each under its handle: every
// record in the tables once, in the table of its type. Otherwise nothing is built while decoding.
bool ListSymbolRecords(const ObjectIndex& index, DwgSymbolRecords& out) {
    std::vector<std::uint64_t> seen;
    bool sound = true;
    index.ForEachTable(
        [&](const TableKind& table, const DecodedObject&, const std::vector<const DecodedObject*>& records) {
            std::vector<DwgSymbolRecords::Record>* list = nullptr;
            switch (table.recordType) {
                case kTypeLayer: list = &out.layers; break;
                case kTypeLtype: list = &out.linetypes; break;
                case kTypeStyle: list = &out.textStyles; break;
                case kTypeDimstyle: list = &out.dimStyles; break;
                case kTypeBlockHeader: list = &out.blocks; break;
                default: break;
            }
            for (const DecodedObject* r : records) {
                const std::uint64_t handle = index.HandleOf(*r);
                seen.push_back(handle);
                if (r->type != table.recordType) sound = false;
                if (list) list->push_back({r->details->name, handle});
            }
        });
    std::sort(seen.begin(), seen.end());
    return sound && std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

// A map by owner looked up in runs: entities mostly come in long runs of one owner.
template <class Value>
class OwnerRuns {
public:
    explicit OwnerRuns(std::unordered_map<std::uint64_t, Value>& map) : map_(map) {}
    Value& operator[](std::uint64_t owner) {
        if (!last_ || owner != lastOwner_) {
            last_ = &map_[owner];
            lastOwner_ = owner;
        }
        return *last_;
    }

private:
    std::unordered_map<std::uint64_t, Value>& map_;
    Value* last_ = nullptr;
    std::uint64_t lastOwner_ = 0;
};

// Puts the decoded objects' groups in the order of a DXF file.
class Assembler {
public:
    Assembler(const ObjectIndex& index, const std::deque<std::string>& arenas, std::string& out)
        : index_(index), objects_(index.objects()), arenas_(arenas), w_(out), emitted_(objects_.size(), false) {
        // Counted first: a drawing's entities mostly have one owner, whose list would otherwise
        // be copied as it grows.
        std::unordered_map<std::uint64_t, std::size_t> counts;
        OwnerRuns<std::size_t> countOf(counts);
        for (const DecodedObject& o : objects_) {
            if (o.kind == ObjectKind::Entity) ++countOf[o.owner()];
        }
        for (const auto& [owner, count] : counts) children_[owner].reserve(count);
        OwnerRuns<Children> childrenOf(children_);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            const DecodedObject& o = objects_[i];
            if (o.kind == ObjectKind::Entity) childrenOf[o.owner()].push_back(static_cast<std::uint32_t>(i));
        }
    }

    const DecodedObject* Find(std::uint64_t handle) const { return index_.Find(handle); }

    void Tables() {
        Section("TABLES");
        index_.ForEachTable(
            [&](const TableKind&, const DecodedObject& control, const std::vector<const DecodedObject*>& records) {
                Emit(control);
                for (const DecodedObject* r : records) Emit(*r);
                w_.ascii(0, "ENDTAB");
            });
        EndSection();
    }

    void Blocks(std::uint64_t modelSpace, std::uint64_t paperSpace) {
        Section("BLOCKS");
        for (const DecodedObject& o : objects_) {
            if (o.kind != ObjectKind::TableRecord || o.type != kTypeBlockHeader) continue;
            const DecodedObject* begin = Find(o.details->blockBegin);
            const DecodedObject* end = Find(o.details->blockEnd);
            if (!begin || !end || begin->kind != ObjectKind::BlockBegin || end->kind != ObjectKind::BlockEnd) continue;
            Emit(*begin);
            w_.buffer() += o.details->blockGroups;
            const std::uint64_t handle = index_.HandleOf(o);
            if (handle != modelSpace && handle != paperSpace) Contents(handle, o.details->owned);
            Emit(*end);
        }
        EndSection();
    }

    void Entities(std::uint64_t modelSpace, std::uint64_t paperSpace) {
        Section("ENTITIES");
        for (std::uint64_t space : {modelSpace, paperSpace}) {
            if (const DecodedObject* record = Find(space); record && record->details) {
                Contents(space, record->details->owned);
            }
        }
        EndSection();
    }

    void Objects() {
        Section("OBJECTS");
        // The root dictionary comes first; it is the one no object owns.
        const DecodedObject* root = nullptr;
        for (const DecodedObject& o : objects_) {
            if (o.kind == ObjectKind::Object && o.owner() == 0 && o.type == kTypeDictionary) {
                root = &o;
                break;
            }
        }
        if (root) EmitEntry(*root);
        for (const DecodedObject& o : objects_) {
            if (o.kind == ObjectKind::Object && &o != root) EmitEntry(o);
        }
        EndSection();
    }

    void Section(const char* name) {
        w_.ascii(0, "SECTION");
        w_.ascii(2, name);
    }
    void EndSection() { w_.ascii(0, "ENDSEC"); }
    DxfGroupWriter& writer() { return w_; }

private:
    void Emit(const DecodedObject& o) {
        w_.buffer().append(arenas_[o.arena], static_cast<std::size_t>(o.groupsOffset), o.groupsLength());
    }

    // An entity or object of the BLOCKS, ENTITIES or OBJECTS section: in full, or when it was
    // built, by its type group and its number. Each is there once, however often a damaged file
    // lists it.
    void EmitEntry(const DecodedObject& o) {
        const std::size_t number = static_cast<std::size_t>(&o - objects_.data());
        if (emitted_[number]) return;
        emitted_[number] = true;
        Emit(o);
        if (o.built) {
            char digits[24];
            const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
            w_.ascii(kDxfPrebuiltGroupCode, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        }
    }

    // Built entities of the kinds built from their decoded values, none with a sequence after it,
    // taken in turn: one run names them all, by the number of the first and how many.
    struct Run {
        std::size_t first = 0, count = 0;
    };
    void EndRun(Run& run) {
        if (run.count == 0) return;
        constexpr std::size_t kDigits = std::numeric_limits<std::size_t>::digits10 + 1;
        char text[2 * kDigits + 1];
        char* const space = std::to_chars(text, text + kDigits, run.first).ptr;
        space[0] = ' ';
        char* const end = std::to_chars(space + 1, text + sizeof text, run.count).ptr;
        w_.ascii(0, kDxfPrebuiltRunName);
        w_.ascii(kDxfPrebuiltGroupCode, std::string_view(text, static_cast<std::size_t>(end - text)));
        run = {};
    }

    void Contents(std::uint64_t owner, const std::vector<std::uint64_t>& order) {
        std::int16_t viewports = 0;
        Run run;
        auto place = [&](const DecodedObject& e) {
            const std::size_t index = static_cast<std::size_t>(&e - objects_.data());
            if (emitted_[index]) return;
            if (e.built && DecodedToEntity(e.type) && !(e.details && e.details->seqend != 0)) {
                emitted_[index] = true;
                if (run.count != 0 && run.first + run.count == index) {
                    ++run.count;
                } else {
                    EndRun(run);
                    run = {index, 1};
                }
                return;
            }
            EndRun(run);
            const std::size_t at = w_.buffer().size();
            EmitEntry(e);
            // Viewports are numbered in their layout's order, the sheet's own view first.
            if (e.details && e.details->viewportNumberAt != 0 && e.details->viewportNumberAt + 2 <= e.groupsLength()) {
                ++viewports;
                char* value = w_.buffer().data() + at + e.details->viewportNumberAt;
                value[0] = static_cast<char>(viewports & 0xFF);
                value[1] = static_cast<char>(viewports >> 8);
                char* status = value - 4;
                if (status[0] != 0 || status[1] != 0) {
                    status[0] = value[0];
                    status[1] = value[1];
                }
            }
            SubEntities(e);
        };
        // The block's own list wins over the owner the entity names (paper-space entities of
        // other layouts name the active one).
        if (!order.empty()) {
            for (std::uint64_t h : order) {
                const DecodedObject* e = Find(h);
                if (e && e->kind == ObjectKind::Entity && !IsSubEntity(e->type)) place(*e);
            }
        } else if (auto it = children_.find(owner); it != children_.end()) {
            for (const std::uint32_t i : it->second) {
                if (!IsSubEntity(objects_[i].type)) place(objects_[i]);
            }
        }
        EndRun(run);
    }

    void SubEntities(const DecodedObject& parent) {
        if (!parent.details || parent.details->seqend == 0) return;
        if (!parent.details->owned.empty()) {
            for (std::uint64_t h : parent.details->owned) {
                if (const DecodedObject* e = Find(h); e && e->kind == ObjectKind::Entity && e->type != kTypeSeqend)
                    EmitEntry(*e);
            }
        } else if (auto it = children_.find(index_.HandleOf(parent)); it != children_.end()) {
            for (const std::uint32_t i : it->second) {
                if (objects_[i].type != kTypeSeqend) EmitEntry(objects_[i]);
            }
        }
        if (const DecodedObject* end = Find(parent.details->seqend); end && end->kind == ObjectKind::Entity)
            EmitEntry(*end);
    }

    const ObjectIndex& index_;
    DecodedObjects& objects_;
    const std::deque<std::string>& arenas_;
    DxfGroupWriter w_;
    // The entities naming each owner, by their number (there are fewer than 2^32 objects).
    using Children = std::vector<std::uint32_t>;
    std::unordered_map<std::uint64_t, Children> children_;
    std::vector<bool> emitted_;
};

// The preview block lists its images; DXF keeps a bitmap as THUMBNAILIMAGE (a PNG one converted).
void WriteThumbnail(DxfGroupWriter& w, const DwgFile& file) {
    const ByteView p = file.preview;
    if (p.size < 1) return;
    const std::uint8_t count = p.data[0];
    for (std::size_t i = 0; i < count && 1 + (i + 1) * 9 <= p.size; ++i) {
        const std::uint8_t* e = p.data + 1 + i * 9;
        const std::uint32_t start = e[1] | e[2] << 8 | e[3] << 16 | std::uint32_t(e[4]) << 24;
        const std::uint32_t size = e[5] | e[6] << 8 | e[7] << 16 | std::uint32_t(e[8]) << 24;
        if ((e[0] != 2 && e[0] != 6) || size == 0) continue;
        // Addresses count from the file's start in R2000 files and from the preview's otherwise.
        const std::uint8_t* image = nullptr;
        const std::size_t previewStart = static_cast<std::size_t>(p.data - file.bytes.data());
        if (file.version <= DwgVersion::R2000 && start >= previewStart && start - previewStart <= p.size &&
            size <= p.size - (start - previewStart)) {
            image = p.data + (start - previewStart);
        } else if (file.version > DwgVersion::R2000) {
            // Paged files keep the original addresses; the images follow the list in order.
            const std::size_t listEnd = 1 + std::size_t(count) * 9;
            std::size_t at = listEnd;
            for (std::size_t k = 0; k < i; ++k)
                at += p.data[1 + k * 9 + 5] | p.data[1 + k * 9 + 6] << 8 | p.data[1 + k * 9 + 7] << 16;
            if (at <= p.size && size <= p.size - at) image = p.data + at;
        }
        if (!image) continue;
        std::string converted;
        if (e[0] == 6) {
            converted = BitmapFromPng(image, size);
            if (converted.empty()) continue;
        } else if (image[0] != 0x28) {
            continue;
        }
        const auto* bmp = converted.empty() ? image : reinterpret_cast<const std::uint8_t*>(converted.data());
        const std::size_t bmpSize = converted.empty() ? size : converted.size();
        w.ascii(0, "SECTION");
        w.ascii(2, "THUMBNAILIMAGE");
        w.integer(90, static_cast<std::int32_t>(bmpSize));
        w.binary(310, bmp, bmpSize);
        w.ascii(0, "ENDSEC");
        return;
    }
}

// AC1027+ keep modeler data and block previews in a data store; DXF has it as ACDSDATA. Binary
// modeler data that earlier files keep inside their solids joins it there.
void WriteDataStore(DxfGroupWriter& w, const DwgFile& file, const ObjectIndex& index,
                    std::vector<std::string>& warnings) {
    DataStore store;
    if (!file.dataStore.empty()) {
        try {
            store = ParseDataStore(file.dataStore.data, file.dataStore.size);
        } catch (const DwgReadError& e) {
            warnings.push_back(
                std::string("the data store (modeler data of solids and block previews) was left out: ") + e.what());
            return;
        }
    }
    for (DecodedObject& o : index.objects()) {
        if (!o.details || o.details->modelerData.empty() || o.kind != ObjectKind::Entity) continue;
        store.records.push_back({ModelerDataSchema(store), index.HandleOf(o), std::move(o.details->modelerData)});
    }
    if (file.dataStore.empty() && store.records.empty()) return;
    w.ascii(0, "SECTION");
    w.ascii(2, "ACDSDATA");
    WriteDataStoreGroups(store, w);
    w.ascii(0, "ENDSEC");
}

// What the first pass over the handle map finds.
struct FirstPass {
    std::vector<std::uint16_t> types;
    std::vector<std::uint8_t> opened;  // the object is where the map says
    std::vector<std::size_t> blockRecords;
    std::size_t blockControl = 0;
};

// Entities refer to layers, styles and blocks by name, so the names of table records come first.
FirstPass NameTableRecords(DecodeContext& context, const ObjectLocations& entries, unsigned threads) {
    struct alignas(kCacheLineSize) Found {
        std::vector<std::pair<std::size_t, std::wstring>> records;
    };
    std::vector<Found> found(threads);
    FirstPass pass;
    pass.types.resize(entries.size());
    pass.opened.resize(entries.size());
    ParallelFor(entries.size(), threads, [&](std::size_t i, unsigned thread) {
        std::uint64_t handle = 0;
        try {
            std::wstring name = ReadRecordName(context, entries[i].offset, &pass.types[i], &handle);
            if (!name.empty()) found[thread].records.emplace_back(i, std::move(name));
        } catch (const DwgReadError&) {}
        pass.opened[i] = handle == entries[i].handle;
    });
    pass.blockControl = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (pass.types[i] == kTypeBlockControl && pass.blockControl == entries.size()) pass.blockControl = i;
    }
    for (Found& list : found) {
        for (auto& [i, name] : list.records) {
            if (pass.types[i] == kTypeBlockHeader) pass.blockRecords.push_back(i);
            context.names.emplace(entries[i].handle, std::move(name));
        }
    }
    return pass;
}

// The block table names model and paper space; other layouts' blocks share the paper-space
// name in DWG and are numbered in DXF.
void NameBlocks(DecodeContext& context, const ObjectLocations& entries, FirstPass& pass) {
    if (pass.blockControl < entries.size()) {
        std::string scratch;
        DecodedObject control =
            DecodeObject(context, entries[pass.blockControl].offset, entries[pass.blockControl].handle, scratch, 0);
        if (control.details && control.details->owned.size() >= 2) {
            const auto& owned = control.details->owned;
            context.modelSpace = owned[owned.size() - 2];
            context.paperSpace = owned[owned.size() - 1];
        }
    }
    std::sort(pass.blockRecords.begin(), pass.blockRecords.end());
    // Anonymous blocks (dimensions' "*D", "*U", ...) all have their bare prefix in DWG; DXF
    // numbers them in table order, counting the other blocks but not the layouts' spaces.
    int paperNumber = 0, blockNumber = 0;
    for (std::size_t i : pass.blockRecords) {
        std::wstring& name = context.names[entries[i].handle];
        const std::uint64_t h = entries[i].handle;
        if (IEquals(name, L"*Model_Space")) {
            if (context.modelSpace == 0) context.modelSpace = h;
            continue;
        }
        if (IEquals(name, L"*Paper_Space")) {
            if (context.paperSpace == 0) context.paperSpace = h;
            if (h != context.paperSpace) name = L"*Paper_Space" + std::to_wstring(paperNumber++);
            continue;
        }
        ++blockNumber;
        if (name.size() == 2 && name[0] == L'*') name += std::to_wstring(blockNumber);
    }
}

// Hands the objects' bytes back as the decoding passes them (db_mapped_input.h): once every
// object before a chunk is decoded and none from it on starts earlier, the bytes before the
// first of them are done with. Handle order is mostly file order, so memory falls steadily.
// Each step gives back only the pages the step before did not, and outside the lock: the
// kernel's work for it would keep every thread that finishes a chunk meanwhile waiting.
class PassedInput {
public:
    PassedInput(const ByteView& bytes, const ObjectLocations& entries)
        : bytes_(bytes), done_((entries.size() + kParallelChunk - 1) / kParallelChunk), firstStart_(done_.size()) {
        std::uint64_t first = bytes.size;
        for (std::size_t c = done_.size(); c-- > 0;) {
            const std::size_t end = std::min(entries.size(), (c + 1) * kParallelChunk);
            for (std::size_t i = c * kParallelChunk; i < end; ++i)
                first = std::min<std::uint64_t>(first, entries[i].offset);
            firstStart_[c] = first;
        }
        // What lies before the first object and after the last (in a file that keeps its objects
        // in its own bytes: the header, the classes, the preview, the object map) is read again
        // after the objects: it stays.
        released_ = done_.empty() ? bytes.size : firstStart_[0];
        for (const auto& entry : entries) lastStart_ = std::max<std::uint64_t>(lastStart_, entry.offset);
    }
    void ChunkDone(std::size_t begin) {
        std::uint64_t from = 0, to = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[begin / kParallelChunk] = true;
            while (passed_ < done_.size() && done_[passed_]) ++passed_;
            const bool all = passed_ == done_.size();
            const std::uint64_t upTo = all ? lastStart_ : firstStart_[passed_];
            if (upTo < released_ + kStep && !all) return;
            from = released_;
            // Steps end on a page, so that the pages between two steps go with the first.
            released_ = std::max(released_, PageStart(upTo));
            to = released_;
        }
        if (to > from) odDbDoneWithInput(bytes_.data + from, static_cast<std::size_t>(to - from));
    }

private:
    static constexpr std::uint64_t kStep = std::uint64_t(1) << 20;
    static constexpr std::uintptr_t kPage = 4096;
    // The offset of the start of the page `offset` lies in, or 0 when that is before the bytes.
    std::uint64_t PageStart(std::uint64_t offset) const {
        const auto data = reinterpret_cast<std::uintptr_t>(bytes_.data);
        const std::uintptr_t page = (data + offset) & ~(kPage - 1);
        return page > data ? page - data : 0;
    }

    const ByteView& bytes_;
    std::mutex mutex_;
    std::vector<bool> done_;
    std::vector<std::uint64_t> firstStart_;  // the first byte any object from the chunk on starts at
    std::size_t passed_ = 0;
    std::uint64_t lastStart_ = 0;  // where the last object starts
    std::uint64_t released_ = 0;  // the objects' bytes before this were given back
};

// A built object keeps only its type group in its arena, which is at its end: one copy of each
// type group serves all the objects of its type there.
using TypeGroups = std::vector<std::pair<std::string, std::uint32_t>>;
const std::uint32_t* KnownTypeGroup(const TypeGroups& known, std::string_view type) {
    for (const auto& [name, at] : known) {
        if (name == type) return &at;
    }
    return nullptr;
}

void KeepTypeGroupOnly(DecodedObject& o, std::size_t typeEnd, TypeGroups& known, std::string& arena) {
    o.built = true;
    const std::size_t begin = static_cast<std::size_t>(o.groupsOffset);
    const std::string_view type = std::string_view(arena).substr(begin, typeEnd + 1 - begin);
    o.SetGroupsLength(static_cast<std::uint32_t>(type.size()));
    if (const std::uint32_t* at = KnownTypeGroup(known, type)) {
        o.groupsOffset = *at;
        arena.resize(begin);
        return;
    }
    known.emplace_back(std::string(type), o.groupsOffset);
    arena.resize(typeEnd + 1);
}

// The same for an object built without writing any group.
void GiveTypeGroup(DecodedObject& o, std::string_view type, std::uint8_t arenaIndex, TypeGroups& known,
                   std::string& arena) {
    o.built = true;
    o.arena = arenaIndex;
    o.SetGroupsLength(static_cast<std::uint32_t>(type.size()));
    if (const std::uint32_t* at = KnownTypeGroup(known, type)) {
        o.groupsOffset = *at;
        return;
    }
    o.groupsOffset = static_cast<std::uint32_t>(arena.size());
    known.emplace_back(std::string(type), o.groupsOffset);
    arena.append(type);
}

// The groups of every object, in chunks of its decoding thread's own; a new chunk starts when
// one is full (at most 255 of them). Objects built at once keep only their type group there,
// one copy per type and chunk.
struct DecodedGroups {
    std::deque<std::string> arenas;
    bool prebuilt = false;  // the builder took objects
};

DecodedGroups DecodeAllObjects(const DecodeContext& context, const ObjectLocations& entries,
                               const FirstPass& pass, const ObjectIndex& index, DwgVersion streamVersion,
                               std::size_t chunk, unsigned threads, DwgObjectBuilder* requestedBuilder) {
    DecodedObjects& objects = index.objects();
    DecodedGroups out;
    std::deque<std::string>& arenas = out.arenas;
    std::mutex arenasMutex;
    // Each thread fills its chunk in a slot of its own and puts it in its place among the
    // arenas when the chunk is full or all are decoded.
    struct alignas(kCacheLineSize) ThreadArena {
        std::string groups;
        std::uint8_t index = 0;
        TypeGroups typeGroups;
    };
    std::vector<ThreadArena> slots(threads);
    for (unsigned t = 0; t < threads; ++t) {
        arenas.emplace_back();
        slots[t].index = static_cast<std::uint8_t>(t);
    }
    auto storeArenas = [&] {
        for (ThreadArena& slot : slots) arenas[slot.index] = std::move(slot.groups);
    };
    DwgObjectBuilder* builder = nullptr;
    auto decode = [&](std::size_t i, unsigned thread) {
        ThreadArena& slot = slots[thread];
        if (slot.groups.size() >= chunk) {
            std::lock_guard<std::mutex> lock(arenasMutex);
            if (arenas.size() < 255) {
                arenas[slot.index] = std::move(slot.groups);
                slot.groups = std::string();
                arenas.emplace_back();
                slot.index = static_cast<std::uint8_t>(arenas.size() - 1);
                slot.typeGroups.clear();
            }
        }
        std::string& arena = slot.groups;
        if (arena.capacity() == 0) arena.reserve(chunk + chunk / 8);
        // Numbered viewports get their number written into their groups later.
        auto buildable = [](const DecodedObject& o) {
            return (o.kind == ObjectKind::Entity || o.kind == ObjectKind::Object) && o.listed &&
                   !(o.details && o.details->viewportNumberAt != 0);
        };
        // Where the object's type group ends, when its groups start with one.
        auto typeGroupEnd = [&](const DecodedObject& o) {
            const std::size_t begin = static_cast<std::size_t>(o.groupsOffset);
            const std::size_t typeEnd = arena.find('\0', begin + 2);
            if (o.groupsLength() < 3 || arena[begin] != 0 || arena[begin + 1] != 0 ||
                typeEnd >= begin + o.groupsLength())
                return std::string::npos;
            return typeEnd;
        };
        if (builder && DecodedToEntity(pass.types[i]) && arena.size() < std::numeric_limits<std::uint32_t>::max()) {
            try {
                OdDbObjectPtr entity;
                OdDbDxfObjectHeader header;
                DecodedObject direct =
                    DecodeToEntity(context, entries[i].offset, entries[i].handle, builder->TargetFor(thread), entity, header);
                if (builder->KeepDecoded(i, std::move(entity), header)) {
                    objects[i] = std::move(direct);
                    GiveTypeGroup(objects[i], DecodedEntityTypeGroup(objects[i].type), slot.index, slot.typeGroups, arena);
                    return;
                }
            } catch (const DecodeDeclined&) {
            }
        }
        DecodedObject& o = objects[i] = DecodeObject(context, entries[i].offset, entries[i].handle, arena, slot.index);
        if (!builder || !buildable(o)) return;
        const std::size_t begin = static_cast<std::size_t>(o.groupsOffset);
        const std::size_t typeEnd = typeGroupEnd(o);
        if (typeEnd == std::string::npos) return;
        if (!builder->Build(i, std::string_view(arena).substr(begin, o.groupsLength()), o.kind == ObjectKind::Entity,
                            thread))
            return;
        KeepTypeGroupOnly(o, typeEnd, slot.typeGroups, arena);
    };
    if (!requestedBuilder) {
        ParallelFor(entries.size(), threads, decode);
        storeArenas();
        return out;
    }
    // The tables first: objects are built with the ids of the records they name.
    std::vector<std::size_t> tables;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (IsTableType(pass.types[i])) tables.push_back(i);
    }
    ParallelFor(tables.size(), threads, [&](std::size_t k, unsigned thread) { decode(tables[k], thread); });
    DwgSymbolRecords records;
    if (ListSymbolRecords(index, records)) {
        builder = requestedBuilder;
        builder->Prepare(streamVersion, entries, pass.opened, records, threads);
    }
    PassedInput passed(context.file->objects, entries);
    ParallelFor(
        entries.size(), threads,
        [&](std::size_t i, unsigned thread) {
            if (!IsTableType(pass.types[i])) decode(i, thread);
        },
        [&](std::size_t begin) { passed.ChunkDone(begin); });
    storeArenas();
    out.prebuilt = builder != nullptr;
    return out;
}

// Statistics of what was decoded, and a warning for each object that was not.
void CountOutcomes(DecodedObjects& objects, const ObjectLocations& entries, DwgReadResult& result) {
    auto& stats = result.statistics;
    stats.objects = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        DecodedObject& o = objects[i];
        if (o.crcFailed) ++stats.crcFailures;
        const std::string* error = o.details ? &o.details->error : nullptr;
        if (o.kind != ObjectKind::Unreadable && !o.listed) {
            o.kind = ObjectKind::Unreadable;
        }
        if (o.kind == ObjectKind::Unreadable) {
            ++stats.unreadable;
            result.warnings.push_back("object " + std::to_string(entries[i].handle) + " could not be read" +
                                      (error && !error->empty() ? ": " + *error : std::string()));
        } else if (o.keptAsData) {
            ++stats.keptAsData;
            if (error && !error->empty()) {
                result.warnings.push_back("object " + std::to_string(entries[i].handle) + " of type " +
                                          std::to_string(o.type) + " was kept as data: " + *error);
            }
        } else {
            ++stats.decoded;
        }
    }
    if (stats.crcFailures)
        result.warnings.push_back(std::to_string(stats.crcFailures) + " objects failed their CRC check");
}

// The whole binary DXF stream, its sections in a DXF file's order.
void AssembleDxf(const DwgFile& file, const DecodeContext& context, const ObjectIndex& index,
                 const DecodedGroups& groups, DwgVersion streamVersion, DwgReadResult& result) {
    DecodedObjects& objects = index.objects();
    std::size_t total = 4096;
    for (const auto& a : groups.arenas) total += a.size();
    if (groups.prebuilt) total += objects.size() * 24;
    result.dxf.reserve(total + total / 16);
    odDbAdviseHugePages(result.dxf.data(), result.dxf.capacity());
    result.dxf.append(kBinaryDxfSentinel, sizeof kBinaryDxfSentinel);
    Assembler assembler(index, groups.arenas, result.dxf);
    DxfGroupWriter& w = assembler.writer();
    assembler.Section("HEADER");
    constexpr const OdDbHeaderVariable& kAcadVer = odDbHeaderVariable("$ACADVER");
    constexpr const OdDbHeaderVariable& kCodePage = odDbHeaderVariable("$DWGCODEPAGE");
    w.ascii(9, kAcadVer.name);
    w.ascii(kAcadVer.code, SignatureOf(streamVersion));
    w.ascii(9, kCodePage.name);
    w.ascii(kCodePage.code, CodePageName(file.codePage));
    HeaderDecodeContext headerContext;
    headerContext.nameOf = [&](std::uint64_t h) { return context.NameOf(h); };
    try {
        DecodeHeaderVariables(file.header.data, file.header.size, file.version, context.text, headerContext, w);
    } catch (const DwgReadError& e) {
        result.warnings.push_back(std::string("the header variables are damaged; the rest take their defaults: ") +
                                  e.what());
    }
    assembler.EndSection();

    assembler.Section("CLASSES");
    for (const DwgClass& c : context.classes->all()) {
        w.ascii(0, "CLASS");
        w.text(1, c.dxfName);
        w.text(2, c.cppName);
        w.text(3, c.appName);
        w.integer(90, c.proxyFlags);
        w.integer(91, static_cast<std::int32_t>(c.instanceCount));
        w.integer(280, c.wasZombie ? 1 : 0);
        w.integer(281, c.isEntity ? 1 : 0);
    }
    assembler.EndSection();
    assembler.Tables();
    assembler.Blocks(context.modelSpace, context.paperSpace);
    assembler.Entities(context.modelSpace, context.paperSpace);
    assembler.Objects();
    WriteDataStore(w, file, index, result.warnings);
    WriteThumbnail(w, file);
    w.ascii(0, "EOF");
}

}  // namespace

DwgReadResult ReadDwgAsDxf(const std::uint8_t* data, std::size_t size, const DwgReadOptions& options) {
    DwgFile file;
    file.bytes = {data, size};
    ReadDwgLayout(file);
    if (options.progress) options.progress(5);
    ObjectMap map;
    map.Read(file);
    return DecodeDwgSections(file, map, options);
}

DwgReadResult DecodeDwgSections(const DwgFile& file, const ObjectMap& map, const DwgReadOptions& options) {
    auto progress = [&](int percent) {
        if (options.progress) options.progress(percent);
    };
    CodePageDecoder decoder(file.codePage);
    DwgClasses classes;
    classes.Read(file, &decoder);
    if (map.entries().empty()) Fail("the drawing's handle map is empty or damaged");
    if (map.entries().size() > std::numeric_limits<std::uint32_t>::max()) Fail("the drawing lists too many objects");
    progress(10);

    DecodeContext context;
    context.file = &file;
    context.classes = &classes;
    context.text = &decoder;
    const auto& entries = map.entries();
    const unsigned threads = ReadingThreads(options.threads, entries.size());
    FirstPass pass = NameTableRecords(context, entries, threads);
    NameBlocks(context, entries, pass);
    progress(20);

    DecodedObjects objects(entries.size());
    const ObjectIndex index(objects, entries);
    // The DXF reader learns the version from the stream's header, which says AC1021 at least
    // (its texts are UTF-8).
    const DwgVersion streamVersion = std::max(file.version, DwgVersion::R2007);
    const std::size_t chunk = std::max<std::size_t>(std::size_t(4) << 20, file.objects.size / 64);
    const DecodedGroups groups =
        DecodeAllObjects(context, entries, pass, index, streamVersion, chunk, threads, options.builder);
    pass = {};
    // Every object is made: the memory backed ahead for more is given back before the stream
    // is assembled, when the read needs the most.
    odDbReleaseUnusedObjectMemory();
    progress(80);

    DwgReadResult result;
    result.version = file.version;
    result.codePage = file.codePage;
    result.warnings = file.warnings;
    result.preview.assign(file.preview.data, file.preview.data + file.preview.size);
    result.summaryInfo.assign(file.summaryInfo.data, file.summaryInfo.data + file.summaryInfo.size);
    CountOutcomes(objects, entries, result);
    AssembleDxf(file, context, index, groups, streamVersion, result);
    progress(100);
    return result;
}

}  // namespace dwgio
