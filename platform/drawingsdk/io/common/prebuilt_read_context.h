#pragma once
// Reading objects on a worker thread, ahead of the reader that places them in the database:
// handles resolve through the ids the database has already, names through the records of the
// tables as the reader has them. What is missing stops the object from being built (Missing is
// thrown), so that the reader, which may make what it names, reads it itself.

#include <array>
#include <string>
#include <unordered_map>

#include "platform/drawingsdk/db/db_object.h"

class OdDbPrebuiltReadContext : public OdDbDxfReadContext {
public:
    struct Missing {};
    // Records by their name's key (OdDbSymbolTable::nameKey), the first of a name winning as in
    // the tables: layers, linetypes, text styles, dimension styles, blocks.
    using SymbolIds = std::unordered_map<std::wstring, OdDbObjectId>;
    static constexpr int kSymbolTables = 5;

    OdDbPrebuiltReadContext(OdDbDatabase& database, const SymbolIds* symbols, OdDb::DwgVersion version);

    OdDbObjectId idFromHandle(std::string_view hex) override;
    OdDbObjectId symbolId(OdDbFieldType table, std::string_view name) override;
    // The slot of a table in the symbols array, or -1 for tables it does not hold.
    static int tableSlot(OdDbFieldType table);

private:
    // Names resolved before, each in the place its hash gives: drawings name few records over
    // and over, so one comparison mostly finds the id, and a name that takes another's place
    // is only looked up again.
    struct Resolved {
        std::string name;
        OdDbObjectId id;
    };
    static constexpr std::size_t kResolvedPerTable = 64;

    const SymbolIds* symbols_;
    std::array<Resolved, kResolvedPerTable> resolved_[kSymbolTables];
};
