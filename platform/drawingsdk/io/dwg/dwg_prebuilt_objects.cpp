#include "platform/drawingsdk/io/dwg/dwg_prebuilt_objects.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_misc_entities.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dwg/parallel_for.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"

namespace dwgio {
namespace {

// Resolves names and handles for objects built on a worker: it only looks at what the database
// has (nobody changes it meanwhile); what is missing waits for the reader, which may make it.
class SharedReadContext : public OdDbDxfReadContext {
public:
    struct Missing {};

    SharedReadContext(OdDbDatabase& database, const OdDbSymbolTable* const* tables, OdDb::DwgVersion version)
        : OdDbDxfReadContext(database), tables_(tables) {
        fileVersion = version;
    }

    OdDbObjectId idFromHandle(std::string_view hex) override {
        OdDbHandle h;
        if (!OdDbHandle::parse(hex, h) || h.isNull()) return {};
        OdDbObjectId id = database().getOdDbObjectId(h);
        if (id.isNull()) throw Missing{};
        return id;
    }

    OdDbObjectId symbolId(OdDbFieldType table, std::string_view name) override {
        if (name.empty()) return {};
        const int slot = TableSlot(table);
        if (slot < 0 || !tables_[slot]) return {};
        auto& cache = resolved_[slot];
        if (auto hit = cache.find(name); hit != cache.end()) return hit->second;
        OdDbObjectId id = tables_[slot]->getAt(OdString(name), true);
        if (id.isNull()) throw Missing{};
        cache.emplace(std::string(name), id);
        return id;
    }

    static int TableSlot(OdDbFieldType table) {
        switch (table) {
            case OdDbFieldType::kLayer: return 0;
            case OdDbFieldType::kLinetype: return 1;
            case OdDbFieldType::kTextStyle: return 2;
            case OdDbFieldType::kDimStyle: return 3;
            case OdDbFieldType::kBlock: return 4;
            default: return -1;
        }
    }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    const OdDbSymbolTable* const* tables_;
    std::unordered_map<std::string, OdDbObjectId, NameHash, std::equal_to<>> resolved_[5];
};

}  // namespace

DwgPrebuiltObjects::DwgPrebuiltObjects(OdDbDatabase& database, DwgReadResult& decoded, unsigned threads)
    : database_(database), decoded_(decoded), threads_(ReadingThreads(threads)), built_(decoded.apart.size()) {
    database_.reserveObjects(decoded.handles.size());
    for (std::uint64_t h : decoded.handles) database_.getOdDbObjectId(OdDbHandle(h), true);
}

std::string_view DwgPrebuiltObjects::groupsOf(size_t index) const {
    if (!built_[index].groups.empty()) return built_[index].groups;
    const DwgReadResult::ApartObject& a = decoded_.apart[index];
    const std::string& arena = decoded_.arenas[a.arena];
    if (a.offset + a.length > arena.size()) throw OdError(eInvalidDrawing, OdString(L"a decoded object was lost"));
    return std::string_view(arena).substr(static_cast<size_t>(a.offset), a.length);
}

OdDbObjectPtr DwgPrebuiltObjects::build(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) const {
    const DwgReadResult::ApartObject& a = decoded_.apart[index];
    const std::string_view groups = groupsOf(index);
    DxfBinaryGroupReader in(reinterpret_cast<const uint8_t*>(groups.data()), groups.size(), true);
    in.decoder().setUtf8();
    OdDbDxfGroup g;
    if (!in.read(g) || g.code != 0) throw OdError(eInvalidDrawing, OdString(L"a decoded object has no type"));
    const std::string name(g.text);
    OdDbObjectPtr object;
    if (OdRxClass* cls = a.entity ? odDxfEntityClass(name, in, nullptr) : odDxfObjectClass(name)) {
        OdRxObjectPtr made = cls->create();
        object = OdDbObjectPtr(static_cast<OdDbObject*>(made.get()));
    } else if (a.entity) {
        OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::createObject();
        proxy->setDxfName(OdString(std::string_view(name)));
        object = proxy;
    } else {
        OdSmartPtr<OdDbProxyObject> proxy = OdDbProxyObject::createObject();
        proxy->setDxfName(OdString(std::string_view(name)));
        object = proxy;
    }
    header = odDbDxfInObject(object.get(), in, context);
    return object;
}

void DwgPrebuiltObjects::buildAll(const OdDbDxfReadContext& context) {
    const OdDbObjectId tableIds[5] = {database_.getLayerTableId(), database_.getLinetypeTableId(),
                                      database_.getTextStyleTableId(), database_.getDimStyleTableId(),
                                      database_.getBlockTableId()};
    // Opened here: workers must not count references of shared objects.
    OdDbObjectPtr held[5];
    const OdDbSymbolTable* tables[5] = {};
    for (int i = 0; i < 5; ++i) {
        held[i] = tableIds[i].openObject();
        if (held[i] && held[i]->isKindOf(OdDbSymbolTable::desc())) tables[i] = static_cast<OdDbSymbolTable*>(held[i].get());
    }
    std::vector<std::unique_ptr<SharedReadContext>> contexts;
    for (unsigned t = 0; t < threads_; ++t)
        contexts.push_back(std::make_unique<SharedReadContext>(database_, tables, context.fileVersion));
    // Chunk by chunk, so that each chunk's memory goes as soon as its objects are built.
    std::vector<size_t> order(built_.size());
    std::vector<std::atomic<size_t>> left(decoded_.arenas.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        left[decoded_.apart[i].arena].fetch_add(1, std::memory_order_relaxed);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return decoded_.apart[a].arena < decoded_.apart[b].arena; });
    ParallelFor(order.size(), threads_, [&](std::size_t k, unsigned thread) {
        const size_t i = order[k];
        Built& b = built_[i];
        try {
            b.object = build(i, b.header, *contexts[thread]);
        } catch (...) {
            // Left for the reader: it names what is not there yet, or fails where the reader
            // will report it.
            b.object = OdDbObjectPtr();
            b.groups.assign(groupsOf(i));
        }
        const uint32_t arena = decoded_.apart[i].arena;
        if (left[arena].fetch_sub(1, std::memory_order_acq_rel) == 1) std::string().swap(decoded_.arenas[arena]);
    });
}

OdDbObjectPtr DwgPrebuiltObjects::take(size_t index, OdDbDxfObjectHeader& header, OdDbDxfReadContext& context) {
    if (index >= built_.size()) return {};
    if (!builtAll_) {
        builtAll_ = true;
        buildAll(context);
    }
    Built& b = built_[index];
    if (b.object) {
        header = b.header;
        OdDbObjectPtr object = b.object;
        b.object = OdDbObjectPtr();
        return object;
    }
    return build(index, header, context);
}

}  // namespace dwgio
