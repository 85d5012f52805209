/*
 * Bundles entities into a newly named block definition and returns a reference to it that is not
 * yet in any space. The name is a clock count raised until the block table has no record under it.
 */
#include "commands/markup/group_block.h"

#include <chrono>

#include "platform/drawingsdk/db/db_symbol_tables.h"

// A steady clock may start again from a low count after a reboot, so uniqueness rests on the table
// lookup below and not on this number.
uint64_t MonotonicMilliseconds() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

OdString NewGroupBlockName(OdDbDatabase* database, const MillisecondClock& clock) {
    OdDbBlockTablePtr table = OdDbBlockTable::cast(database->getBlockTableId().openObject().get());
    // With 1000 and 1001 taken and the clock at 1000, the third pass returns the name ending in
    // 1002.
    for (uint64_t number = clock();; ++number) {
        OdString name = OdString(kGroupBlockPrefix) + OdString(std::to_wstring(number));
        if (table->getAt(name, true).isNull()) return name;
    }
}

OdDbEntityPtr MakeGroupBlock(const std::vector<OdDbEntityPtr>& entities, OdDbDatabasePtr database,
                             const MillisecondClock& clock) {
    OdDbBlockTablePtr table = OdDbBlockTable::cast(database->getBlockTableId().openObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    record->setName(NewGroupBlockName(database.get(), clock));
    table->add(record.get());  // adds it to the database as well
    // The record must be in the table by now: it gets the id that the reference needs below on
    // joining the database.
    for (const OdDbEntityPtr& entity : entities) record->appendOdDbEntity(entity.get());
    record->setExplodable(true);
    reference->setDatabaseDefaults(database.get());
    reference->setBlockTableRecord(record->objectId());
    return OdDbEntityPtr(reference.get());
}
