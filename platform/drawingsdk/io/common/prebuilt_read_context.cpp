#include "platform/drawingsdk/io/common/prebuilt_read_context.h"

#include <cstdint>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

std::size_t shortHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

OdDbPrebuiltReadContext::OdDbPrebuiltReadContext(OdDbDatabase& database, const SymbolIds* symbols,
                                                 OdDb::DwgVersion version)
    : OdDbDxfReadContext(database), symbols_(symbols) {
    fileVersion = version;
}

OdDbObjectId OdDbPrebuiltReadContext::idFromHandle(std::string_view hex) {
    OdDbHandle h;
    if (!OdDbHandle::parse(hex, h) || h.isNull()) return {};
    OdDbObjectId id = database().getOdDbObjectId(h);
    if (id.isNull()) throw Missing{};
    return id;
}

OdDbObjectId OdDbPrebuiltReadContext::symbolId(OdDbFieldType table, std::string_view name) {
    if (name.empty()) return {};
    const int slot = tableSlot(table);
    if (slot < 0) return {};
    Resolved& seen = resolved_[slot][shortHash(name) % kResolvedPerTable];
    if (seen.name == name) return seen.id;
    const auto found = symbols_[slot].find(OdDbSymbolTable::nameKey(OdString(name)));
    if (found == symbols_[slot].end()) throw Missing{};
    seen.name.assign(name);
    seen.id = found->second;
    return found->second;
}

int OdDbPrebuiltReadContext::tableSlot(OdDbFieldType table) {
    switch (table) {
        case OdDbFieldType::kLayer: return 0;
        case OdDbFieldType::kLinetype: return 1;
        case OdDbFieldType::kTextStyle: return 2;
        case OdDbFieldType::kDimStyle: return 3;
        case OdDbFieldType::kBlock: return 4;
        default: return -1;
    }
}
