#include "platform/drawingsdk/db/db_dimension_block.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/rx/rx_class.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDimensionBlockPE, OdRxObject)

namespace {

constexpr int16_t kAnonymousBlock = 1;

// The number after "*D" in the names of the table's dimension blocks, the highest one.
long highestDimensionBlockNumber(const OdDbBlockTable& table) {
    long highest = 0;
    for (OdDbSymbolTableIteratorPtr it = table.newIterator(true, false); !it->done(); it->step(true, false)) {
        auto record = OdDbBlockTableRecord::cast(it->objectId().openObject(OdDb::kForRead, true).get());
        if (!record) continue;
        const std::wstring& name = record->getName().str();
        if (name.size() < 3 || name.size() > 11 || name.compare(0, 2, L"*D") != 0 ||
            !std::all_of(name.begin() + 2, name.end(), [](wchar_t c) { return std::iswdigit(c) != 0; }))
            continue;
        highest = std::max(highest, std::stol(name.substr(2)));
    }
    return highest;
}

std::vector<OdDbObjectId> dimensionsWithoutBlock(const OdDbBlockTable& table) {
    std::vector<OdDbObjectId> found;
    for (OdDbSymbolTableIteratorPtr blocks = table.newIterator(); !blocks->done(); blocks->step()) {
        auto record = OdDbBlockTableRecord::cast(blocks->objectId().openObject().get());
        if (!record) continue;
        for (const OdDbObjectId& id : record->entityIds()) {
            auto dimension = OdDbDimension::cast(id.openObject().get());
            if (dimension && dimension->dimBlockId().isNull()) found.push_back(id);
        }
    }
    return found;
}

}  // namespace

int odDbAddMissingDimensionBlocks(OdDbDatabase& database) {
    OdDbDimensionBlockPEPtr builder =
        OdDbDimensionBlockPEPtr(OdDbDimension::desc()->getX(OdDbDimensionBlockPE::desc()));
    if (!builder) return 0;
    auto table = OdDbBlockTable::cast(database.getBlockTableId().openObject(OdDb::kForWrite).get());
    if (!table) return 0;
    const std::vector<OdDbObjectId> dimensions = dimensionsWithoutBlock(*table);
    if (dimensions.empty()) return 0;
    long number = highestDimensionBlockNumber(*table);
    for (const OdDbObjectId& id : dimensions) {
        auto dimension = OdDbDimension::cast(id.openObject(OdDb::kForWrite).get());
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(OdString(L"*D" + std::to_wstring(++number)));
        block->setBlockFlags(kAnonymousBlock);
        table->add(block.get());
        builder->buildBlock(*dimension, *block);
        dimension->setDimBlockId(block->objectId());
    }
    return int(dimensions.size());
}
