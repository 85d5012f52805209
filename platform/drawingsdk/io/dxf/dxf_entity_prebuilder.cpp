#include "platform/drawingsdk/io/dxf/dxf_entity_prebuilder.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_proxy_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/io/common/prebuilt_read_context.h"
#include "platform/drawingsdk/io/dxf/dxf_reader.h"

namespace {

// Fewer entities than this are read faster on the reader's thread alone.
constexpr size_t kMinEntities = 4096;
constexpr size_t kEntitiesPerThread = 4096;
constexpr unsigned kMaxThreads = 8;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Lines as the text reader takes them: up to a line feed, without a carriage return before it.
struct LineWalker {
    const char* data;
    size_t size;
    size_t pos;
    size_t line;

    bool next(std::string_view& out) {
        if (pos >= size) return false;
        const char* begin = data + pos;
        const size_t left = size - pos;
        const void* nl = std::memchr(begin, '\n', left);
        const size_t len = nl ? size_t(static_cast<const char*>(nl) - begin) : left;
        pos += nl ? len + 1 : len;
        ++line;
        out = std::string_view(begin, len);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        return true;
    }
};

// Entities of these kinds belong to the entity before them, which decides how they are read.
bool followsItsParent(std::string_view name) { return name == "VERTEX" || name == "ATTRIB" || name == "SEQEND"; }

// The records of the tables entities name, by name key, the first of a name winning.
void collectSymbols(OdDbDatabase& database, OdDbPrebuiltReadContext::SymbolIds* symbols) {
    const OdDbObjectId tables[OdDbPrebuiltReadContext::kSymbolTables] = {
        database.getLayerTableId(), database.getLinetypeTableId(), database.getTextStyleTableId(),
        database.getDimStyleTableId(), database.getBlockTableId()};
    for (int t = 0; t < OdDbPrebuiltReadContext::kSymbolTables; ++t) {
        OdDbObjectPtr table = tables[t].openObject(OdDb::kForRead, true);
        if (!table || !table->isKindOf(OdDbSymbolTable::desc())) continue;
        for (const OdDbObjectId& id : static_cast<OdDbSymbolTable*>(table.get())->recordIds()) {
            OdDbObjectPtr record = id.openObject(OdDb::kForRead, true);
            if (record && record->isKindOf(OdDbSymbolTableRecord::desc()))
                symbols[t].emplace(OdDbSymbolTable::nameKey(static_cast<OdDbSymbolTableRecord*>(record.get())->getName()),
                                   id);
        }
    }
}

}  // namespace

DxfEntityPrebuilder::DxfEntityPrebuilder(OdDbDatabase& database, const uint8_t* data, size_t size,
                                         DxfGroupReader::Mark from, const DxfTextDecoder& decoder,
                                         OdDb::DwgVersion version) {
    scan(data, size, from);
    if (entities_.size() < kMinEntities) {
        entities_.clear();
        return;
    }
    build(database, data, size, decoder, version);
}

DxfEntityPrebuilder::~DxfEntityPrebuilder() = default;

void DxfEntityPrebuilder::scan(const uint8_t* data, size_t size, DxfGroupReader::Mark from) {
    LineWalker lines{reinterpret_cast<const char*>(data), size, from.pos, from.line};
    bool open = false;
    while (true) {
        const DxfGroupReader::Mark codeStart{lines.pos, lines.line};
        std::string_view codeText, value;
        if (!lines.next(codeText)) break;
        codeText = trimmed(codeText);
        int code = 0;
        const auto r = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        // the reader reports what is wrong here; the entities before it are built
        if (r.ec != std::errc() || r.ptr != codeText.data() + codeText.size() || !lines.next(value)) break;
        if (code != 0) continue;
        if (open) entities_.back().end = codeStart;
        open = false;
        value = trimmed(value);
        if (value == "ENDSEC" || value == "EOF" || value == "SECTION") break;
        if (followsItsParent(value)) continue;
        entities_.push_back({codeStart.pos, lines.pos, {}, {}, {}});
        open = true;
    }
    // an entity whose end was not found is left to the reader
    if (open) entities_.pop_back();
}

void DxfEntityPrebuilder::build(OdDbDatabase& database, const uint8_t* data, size_t size,
                                const DxfTextDecoder& decoder, OdDb::DwgVersion version) {
    OdDbPrebuiltReadContext::SymbolIds symbols[OdDbPrebuiltReadContext::kSymbolTables];
    collectSymbols(database, symbols);
    const size_t count = entities_.size();
    const unsigned threads = unsigned(std::min<size_t>(
        {kMaxThreads, std::max(1u, std::thread::hardware_concurrency()), std::max<size_t>(1, count / kEntitiesPerThread)}));
    auto run = [&](unsigned t) {
        const size_t first = count * t / threads, last = count * (t + 1) / threads;
        if (first == last) return;
        const size_t base = entities_[first].start, limit = std::min(size, entities_[last - 1].end.pos);
        DxfAsciiGroupReader in(data + base, limit - base);
        in.decoder().copySettings(decoder);
        OdDbPrebuiltReadContext context(database, symbols, version);
        OdDbDxfGroup g;
        for (size_t i = first; i < last; ++i) {
            Entity& e = entities_[i];
            try {
                in.restore({e.start - base, 0});
                const int nonFinite = in.nonFiniteNumbers();
                if (!in.read(g) || g.code != 0) continue;
                const std::string name(g.text);
                OdDbEntityPtr entity;
                if (OdRxClass* cls = odDxfEntityClass(name, in, nullptr)) {
                    OdRxObjectPtr made = cls->create();
                    entity = OdDbEntityPtr(static_cast<OdDbEntity*>(made.get()));
                } else {
                    OdSmartPtr<OdDbProxyEntity> proxy = OdDbProxyEntity::createObject();
                    proxy->setDxfName(OdString(std::string_view(name)));
                    entity = proxy;
                }
                const OdDbDxfObjectHeader header = odDbDxfInObject(entity.get(), in, context);
                // numbers that are not finite are the reader's to count and report
                if (in.nonFiniteNumbers() != nonFinite) continue;
                e.header = header;
                e.built = std::move(entity);
            } catch (...) {
                // it names what is not there yet, or fails where the reader will report it
            }
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(run, t);
    run(0);
    for (auto& worker : workers) worker.join();
}

OdDbEntityPtr DxfEntityPrebuilder::take(size_t offset, OdDbDxfObjectHeader& header, DxfGroupReader::Mark& end) {
    while (next_ < entities_.size() && entities_[next_].afterType < offset) ++next_;
    if (next_ >= entities_.size() || entities_[next_].afterType != offset || !entities_[next_].built) return {};
    Entity& e = entities_[next_++];
    header = e.header;
    end = e.end;
    return std::move(e.built);
}
