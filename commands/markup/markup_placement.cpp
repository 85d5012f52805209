/*
 * Finds or makes the named records that markup depends on, and works out the normal for new
 * markup. The getters share FindOrAdd, which walks the table for the exact name, then asks the
 * table itself and only then adds a record. Repeated calls therefore give the same id, and a
 * record that already exists keeps its settings.
 */
#include "commands/markup/markup_placement.h"

#include <functional>

#include "drawing/active_space.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// The record named exactly `name`. Drawing files keep one record per name whatever its case,
// so where only another case of the name is there, that record is the one; a new record is
// made (set up by `prepare`) only when the name is free.
template <class Record>
OdDbObjectId FindOrAdd(const OdDbObjectId& tableId, const OdString& name, const std::function<void(Record&)>& prepare) {
    // Opened for writing even when the record turns out to exist, because the add at the end goes
    // through the same pointer.
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.safeOpenObject(OdDb::kForWrite).get());
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
        OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(it->objectId().safeOpenObject().get());
        if (record && record->getName() == name) return it->objectId();
    }
    // If the table holds only QMDRAWLAYER, the walk above finds no equal name, but this lookup
    // ignores case and returns that record.
    if (OdDbObjectId sameName = table->getAt(name); !sameName.isNull()) return sameName;
    OdSmartPtr<Record> record = Record::createObject();
    record->setName(name);
    // Runs before the record joins the table, so it has no object id yet.
    prepare(*record);
    return table->add(record.get());
}

}  // namespace

OdDbObjectId GetMarkupLayer(OdDbDatabasePtr database) {
    return FindOrAdd<OdDbLayerTableRecord>(database->getLayerTableId(), kMarkupLayerName, [](OdDbLayerTableRecord&) {});
}

OdDbObjectId GetMarkupTextStyle(OdDbDatabasePtr database) {
    return FindOrAdd<OdDbTextStyleTableRecord>(
        database->getTextStyleTableId(), kMarkupTextStyleName,
        [](OdDbTextStyleTableRecord& style) { style.setFont(kMarkupFontTypeface, false, false, 0, 0); });
}

OdDbObjectId GetMarkupDimStyle(OdDbDatabasePtr database) {
    // Fetched first because a new dimension style refers to it by id; the text style is thus made
    // even if the dimension style already exists.
    const OdDbObjectId textStyle = GetMarkupTextStyle(database);
    return FindOrAdd<OdDbDimStyleTableRecord>(database->getDimStyleTableId(), kMarkupDimStyleName,
                                              [&](OdDbDimStyleTableRecord& style) {
                                                  style.setDimtxsty(textStyle);
                                                  style.setDimsah(true);
                                              });
}

OdDbObjectId GetRegApp(OdDbDatabasePtr database, const OdString& name) {
    return FindOrAdd<OdDbRegAppTableRecord>(database->getRegAppTableId(), name, [](OdDbRegAppTableRecord&) {});
}

OdGeVector3d GetMarkupNormal(OdDbDatabasePtr database) {
    if (GetActiveSpaceId(database.get()) != database->getModelSpaceId()) return OdGeVector3d::kZAxis;
    OdGePoint3d origin;
    OdGeVector3d xAxis, yAxis;
    double elevation = 0;
    // Without a coordinate system to read, the normal falls back to Z. The origin and elevation
    // are not used.
    if (!GetViewportUcs(database->activeViewportId(), origin, xAxis, yAxis, elevation)) return OdGeVector3d::kZAxis;
    // The right-hand rule applies: an x axis of (0, 1, 0) and a y axis of (0, 0, 1) give (1, 0,
    // 0). Swapping the two would turn the normal round.
    return xAxis.crossProduct(yAxis).normal();
}
