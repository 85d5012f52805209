#include "platform/drawingsdk/io/dxf/dxf_parallel_entities.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/drawingsdk/db/db_dxf_object_io.h"
#include "platform/drawingsdk/db/db_heavy_polyline.h"
#include "platform/drawingsdk/db/db_memory.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/dxf/dxf_group_reader.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"
#include "platform/drawingsdk/rx/rx_processors.h"

namespace {

// The tables that names refer to, in the order of their field types.
constexpr int kNamedTables = 5;
static_assert(static_cast<int>(OdDbFieldType::kBlock) - static_cast<int>(OdDbFieldType::kLayer) == kNamedTables - 1);
int tableSlot(OdDbFieldType table) {
    const int slot = static_cast<int>(table) - static_cast<int>(OdDbFieldType::kLayer);
    return slot >= 0 && slot < kNamedTables ? slot : -1;
}

bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line from `at` to its line feed (or the end), without blanks at either end.
struct Line {
    size_t begin, end, next;
};
Line lineAt(const uint8_t* data, size_t at, size_t end) {
    const void* nl = std::memchr(data + at, '\n', end - at);
    const size_t stop = nl ? static_cast<size_t>(static_cast<const uint8_t*>(nl) - data) : end;
    Line line{at, stop, nl ? stop + 1 : end};
    while (line.begin < line.end && isBlank(data[line.begin])) ++line.begin;
    while (line.end > line.begin && isBlank(data[line.end - 1])) --line.end;
    return line;
}

}  // namespace

// What the database holds when the section starts: the ids of its objects by handle, and its
// records by name as each table finds them. The reader changes the database while the threads
// build; they look only here.
class DxfParallelEntities::Held {
public:
    explicit Held(OdDbDatabase& database) {
        database.forEachObject([this](const OdDbObjectId& id) { handles_.emplace(id.getHandle().value(), id); });
        const OdDbObjectId tables[kNamedTables] = {database.getLayerTableId(), database.getLinetypeTableId(),
                                                   database.getTextStyleTableId(), database.getDimStyleTableId(),
                                                   database.getBlockTableId()};
        for (int t = 0; t < kNamedTables; ++t) {
            OdDbObjectPtr object = tables[t].openObject();
            if (!object || !object->isKindOf(OdDbSymbolTable::desc())) continue;
            const auto* table = static_cast<const OdDbSymbolTable*>(object.get());
            hasTable_[t] = true;
            for (const OdDbObjectId& id : table->recordIds()) {
                OdDbObjectPtr record = id.openObject(OdDb::kForRead, true);
                if (!record || !record->isKindOf(OdDbSymbolTableRecord::desc())) continue;
                const OdString& name = static_cast<const OdDbSymbolTableRecord*>(record.get())->getName();
                const OdDbObjectId found = table->getAt(name, true);
                if (!found.isNull()) names_[t].emplace(OdDbSymbolTable::nameKey(name), found);
            }
        }
    }

    // The id of a handle, or null.
    OdDbObjectId id(uint64_t handle) const {
        const auto found = handles_.find(handle);
        return found == handles_.end() ? OdDbObjectId() : found->second;
    }
    bool hasTable(int slot) const { return hasTable_[slot]; }
    // The record of a name, or null.
    OdDbObjectId record(int slot, const std::wstring& key) const {
        const auto found = names_[slot].find(key);
        return found == names_[slot].end() ? OdDbObjectId() : found->second;
    }

private:
    std::unordered_map<uint64_t, OdDbObjectId> handles_;
    std::unordered_map<std::wstring, OdDbObjectId> names_[kNamedTables];
    bool hasTable_[kNamedTables] = {};
};

// Resolves what the database held; anything else stops the entity from being built, so that
// the reader, which makes what a file names but lacks, reads it.
class DxfParallelEntities::Context : public OdDbDxfReadContext {
public:
    struct Missing {};

    Context(OdDbDatabase& database, const Held& held, OdDb::DwgVersion version)
        : OdDbDxfReadContext(database), held_(held) {
        fileVersion = version;
    }

    OdDbObjectId idFromHandle(std::string_view hex) override {
        if (!lastId_.isNull() && hex == lastHex_) return lastId_;
        OdDbHandle h;
        if (!OdDbHandle::parse(hex, h) || h.isNull()) return {};
        const OdDbObjectId id = held_.id(h.value());
        if (id.isNull()) throw Missing{};
        lastHex_.assign(hex);
        lastId_ = id;
        return id;
    }

    OdDbObjectId symbolId(OdDbFieldType table, std::string_view name) override {
        if (name.empty()) return {};
        const int slot = tableSlot(table);
        if (slot < 0 || !held_.hasTable(slot)) return {};
        auto& known = resolved_[slot];
        if (auto hit = known.find(name); hit != known.end()) return hit->second;
        const OdDbObjectId id = held_.record(slot, OdDbSymbolTable::nameKey(OdString(name)));
        if (id.isNull()) throw Missing{};
        known.emplace(std::string(name), id);
        return id;
    }

private:
    const Held& held_;
    std::string lastHex_;
    OdDbObjectId lastId_;
    std::map<std::string, OdDbObjectId, std::less<>> resolved_[kNamedTables];
};

size_t dxfEntityCut(const uint8_t* data, size_t from, size_t end) {
    size_t at = from;
    if (at > 0 && at < end && data[at - 1] != '\n') at = lineAt(data, at, end).next;
    while (at < end) {
        const Line code = lineAt(data, at, end);
        if (code.end == code.begin + 1 && data[code.begin] == '0' && code.next < end) {
            const Line name = lineAt(data, code.next, end);
            const uint8_t first = name.begin < name.end ? data[name.begin] : '0';
            if (!(first >= '0' && first <= '9') && first != '-' && first != '+') return at;
        }
        at = code.next;
    }
    return end;
}

unsigned DxfParallelEntities::threadsFor(const DxfEntitySplit& split, size_t bytes) {
    const size_t pieces = split.pieceBytes ? (bytes + split.pieceBytes - 1) / split.pieceBytes : 1;
    const unsigned wanted = split.threads ? split.threads : std::min(8u, odrxUsableProcessors());
    return static_cast<unsigned>(std::min<size_t>(wanted, pieces));
}

DxfParallelEntities::DxfParallelEntities(OdDbDatabase& database, const OdDbObjectId& space, const uint8_t* data,
                                         size_t size, size_t begin, const DxfTextDecoder& decoder,
                                         OdDb::DwgVersion fileVersion, const DxfEntitySplit& split)
    : database_(database),
      space_(space),
      data_(data),
      size_(size),
      begin_(begin),
      pieceBytes_(std::max<size_t>(split.pieceBytes, 1)),
      decoder_(decoder),
      held_(std::make_unique<Held>(database)),
      context_(std::make_unique<Context>(database, *held_, fileVersion)),
      pieces_((size - begin + pieceBytes_ - 1) / pieceBytes_),
      objectsBefore_(database.numObjects()),
      sectionEnd_(size) {
    // The reader's thread takes the entities in turn and builds pieces while it waits.
    const unsigned threads = threadsFor(split, size - begin);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            threads_.emplace_back([this, &database, fileVersion, t, last = threads - 1] {
                if (t == 1) prepareObjects();
                if (t == std::min(2u, last)) prepareRoom(objectRoom_, objectRoomReady_, objectsBefore_);
                if (t == std::min(3u, last)) prepareRoom(entityRoom_, entityRoomReady_, 0);
                Context context(database, *held_, fileVersion);
                while (buildNext(context)) dropTaken();
                // The reader is behind: free what it goes past until it is done.
                for (size_t taken = taken_.load(std::memory_order_acquire); !(taken & kStopped);
                     taken = taken_.load(std::memory_order_acquire)) {
                    dropTaken();
                    if ((taken & ~kStopped) >= pieces_.size()) break;
                    taken_.wait(taken, std::memory_order_acquire);
                }
                dropTaken();
            });
        } catch (const std::system_error&) {
            break;  // the reader builds what the threads it has leave
        }
    }
}

DxfParallelEntities::~DxfParallelEntities() {
    stop_.store(true);
    taken_.fetch_or(kStopped, std::memory_order_release);
    taken_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void DxfParallelEntities::dropTaken() {
    const size_t taken = taken_.load(std::memory_order_acquire) & ~kStopped;
    for (size_t piece = dropped_.load(std::memory_order_relaxed); piece < taken;) {
        if (!dropped_.compare_exchange_weak(piece, piece + 1, std::memory_order_relaxed)) continue;
        std::vector<Built> list = std::exchange(pieces_[piece].built, {});
        list.clear();
        if (list.capacity()) {
            std::lock_guard<std::mutex> lock(spareMutex_);
            spareLists_.push_back(std::move(list));
        }
        OdDbDatabase::dropStubs(std::exchange(pieces_[piece].stubs, {}));
        ++piece;
    }
}

std::vector<DxfParallelEntities::Built> DxfParallelEntities::spareList() {
    std::lock_guard<std::mutex> lock(spareMutex_);
    if (spareLists_.empty()) return {};
    std::vector<Built> list = std::move(spareLists_.back());
    spareLists_.pop_back();
    return list;
}

bool DxfParallelEntities::buildNext(Context& context) {
    const size_t piece = next_.fetch_add(1);
    if (piece >= pieces_.size()) return false;
    if (!stop_.load(std::memory_order_relaxed) && begin_ + piece * pieceBytes_ < sectionEnd_.load())
        buildPiece(piece, context);
    pieces_[piece].done.store(true, std::memory_order_release);
    pieces_[piece].done.notify_all();
    return true;
}

// The entities the section would hold if all were like those at its start.
size_t DxfParallelEntities::guessEntities() const {
    constexpr size_t kSample = size_t(64) << 10;
    const size_t end = std::min(size_, begin_ + kSample);
    size_t entities = 0;
    for (size_t at = dxfEntityCut(data_, begin_, end); at < end; at = dxfEntityCut(data_, at + 1, end)) ++entities;
    return entities * (size_ - begin_) / (end - begin_);
}

// Makes the handle table's memory ready for the objects the read will add, so that the reader,
// which fills it, need not wait for its pages.
void DxfParallelEntities::prepareObjects() {
    const size_t objects = objectsBefore_ + guessEntities();
    try {
        odDbPrepareLarge(OdDbHandleMap::tableBytes(objects));
    } catch (const std::bad_alloc&) {
    }
    estimate_.store(objects, std::memory_order_release);
}

namespace {

// A vector with room for `most` elements, the pages of the first `ready` of them present.
template <class List>
List readyRoom(size_t most, size_t ready) {
    List room;
    room.reserve(most);
    room.resize(std::min(ready, most));
    room.clear();
    return room;
}

}  // namespace

// Room for a list the reader adds to for each entity (the database's order of objects, the
// space's entities) after the `held` items it may hold, with pages for the guessed entities and
// a few more made ready here: the reader would otherwise write to fresh pages there.
template <class List>
void DxfParallelEntities::prepareRoom(List& room, std::atomic<bool>& ready, size_t held) {
    const size_t guess = guessEntities();
    try {
        room = readyRoom<List>(held + mostEntities(size_ - begin_), held + guess + guess / 8);
    } catch (const std::bad_alloc&) {
        return;
    }
    ready.store(true, std::memory_order_release);
}

// Hands the reader's database what the threads made ready for it so far.
void DxfParallelEntities::useReady(Piece& piece) {
    if (piece.stubs.stubs) database_.useStubs(std::exchange(piece.stubs, {}));
    if (estimate_.load(std::memory_order_relaxed)) {
        const size_t objects = estimate_.exchange(0, std::memory_order_acquire);
        if (objects > database_.numObjects()) database_.reserveObjects(objects - database_.numObjects());
    }
    auto arrived = [](std::atomic<bool>& ready) {
        return ready.load(std::memory_order_relaxed) && ready.exchange(false, std::memory_order_acquire);
    };
    if (arrived(objectRoomReady_)) database_.useObjectRoom(std::move(objectRoom_));
    if (arrived(entityRoomReady_)) {
        OdDbObjectPtr space = space_.openObject(OdDb::kForRead, true);
        if (space && space->isKindOf(OdDbBlockTableRecord::desc()))
            static_cast<OdDbBlockTableRecord*>(space.get())->useEntityRoom(std::move(entityRoom_));
    }
}

void DxfParallelEntities::buildPiece(size_t piece, Context& context) {
    const size_t from = piece == 0 ? begin_ : dxfEntityCut(data_, begin_ + piece * pieceBytes_, size_);
    const size_t to = piece + 1 < pieces_.size() ? dxfEntityCut(data_, begin_ + (piece + 1) * pieceBytes_, size_) : size_;
    if (from >= to) return;
    DxfAsciiGroupReader in(data_, size_);
    in.decoder() = decoder_;
    in.restore({from, 0});
    std::vector<Built>& built = pieces_[piece].built;
    // The class of the polyline whose vertices follow; not known at a cut until another entity.
    bool polylineKnown = piece == 0;
    const OdRxClass* polyline = nullptr;
    OdDbDxfGroup g;
    std::string name;
    try {
        // Room for a piece a little longer than most, so that a list used before serves any.
        built = spareList();
        built.reserve(std::max(to - from, pieceBytes_ + pieceBytes_ / 8) / 128);
        while (!stop_.load(std::memory_order_relaxed)) {
            const DxfGroupReader::Mark start = in.nextGroup();
            if (start.pos >= to || !in.read(g)) break;
            if (g.code == 999) continue;
            if (g.code != 0) break;
            name.assign(g.text);
            // The section's end, or (an object's name) the objects after it.
            if (name == "ENDSEC" || name == "EOF" || name == "SECTION" || odDxfObjectClass(name)) {
                size_t end = sectionEnd_.load();
                while (start.pos < end && !sectionEnd_.compare_exchange_weak(end, start.pos)) {
                }
                break;
            }
            const bool vertex = name == "VERTEX";
            const int nonFinite = in.nonFiniteNumbers();
            OdDbEntityPtr entity;
            bool complete = vertex ? polylineKnown : true;
            if (complete) {
                if (OdRxClass* cls = odDxfEntityClass(name, in, vertex ? const_cast<OdRxClass*>(polyline) : nullptr)) {
                    OdRxObjectPtr made = cls->create();
                    entity = OdDbEntityPtr(static_cast<OdDbEntity*>(made.get()));
                } else {
                    OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::createObject();
                    proxy->setDxfName(OdString(std::string_view(name)));
                    entity = proxy;
                }
            }
            OdDbDxfObjectHeader header;
            try {
                if (complete) header = odDbDxfInObject(entity.get(), in, context);
            } catch (const Context::Missing&) {
                complete = false;
            }
            if (!complete) {
                while (in.read(g) && g.code != 0) {
                }
                if (g.code == 0) in.unread();
            }
            if (!vertex) {
                polylineKnown = true;
                polyline = entity && entity->isKindOf(OdDbHeavyPolyline::desc()) ? entity->isA() : nullptr;
            }
            const DxfGroupReader::Mark end = in.nextGroup();
            // Numbers that are not finite are the reader's to count and report.
            if (!complete || in.nonFiniteNumbers() != nonFinite || !entity->ownerId().isNull() ||
                end.pos - start.pos > UINT32_MAX || end.line - start.line > UINT32_MAX)
                continue;
            entity->setOwnerId(header.owner);
            built.push_back(Built{start.pos, static_cast<uint32_t>(end.pos - start.pos),
                                  static_cast<uint32_t>(end.line - start.line),
                                  header.hasHandle ? header.handle : OdDbHandle(), std::move(entity),
                                  vertex ? polyline : nullptr});
        }
    } catch (...) {
        // A fault of the file: the reader reports it when it gets there.
    }
    // Stubs for the entities, and a few for what the reader adds among them; without them it
    // makes its own.
    constexpr size_t kSpareStubs = 16;
    if (built.empty()) return;
    try {
        pieces_[piece].stubs = OdDbDatabase::makeStubs(built.size() + kSpareStubs);
    } catch (const std::bad_alloc&) {
    }
}

DxfParallelEntities::Built* DxfParallelEntities::at(size_t offset) {
    while (piece_ < pieces_.size()) {
        if (!pieces_[piece_].done.load(std::memory_order_acquire)) {
            if (!buildNext(*context_)) pieces_[piece_].done.wait(false, std::memory_order_acquire);
            continue;
        }
        Piece& piece = pieces_[piece_];
        useReady(piece);
        std::vector<Built>& built = piece.built;
        if (index_ >= built.size()) {
            ++piece_;
            index_ = 0;
            taken_.store(piece_, std::memory_order_release);
            taken_.notify_all();
            continue;
        }
        Built& b = built[index_];
        if (b.start < offset) {
            b.entity = OdDbEntityPtr();
            ++index_;
            continue;
        }
        if (b.start != offset) return nullptr;
        // The reader looks each up by its handle next and writes to it; both, and the list,
        // were written on other threads, and are far from this one's caches.
        constexpr size_t kAhead = 16;
        if (index_ + 2 * kAhead < built.size()) __builtin_prefetch(&built[index_ + 2 * kAhead]);
        if (index_ + kAhead < built.size()) {
            const Built& next = built[index_ + kAhead];
            database_.prefetchId(next.handle);
            __builtin_prefetch(next.entity.get(), 1);
        }
        return &b;
    }
    return nullptr;
}
