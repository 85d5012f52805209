#include "drawing/layout_extents.h"

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/drawingsdk/db/db_viewport.h"

OdGeExtents3d LayoutBlockExtents(const OdDbObjectId& block) {
    OdGeExtents3d extents;
    OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::cast(block.openObject().get());
    if (!record) return extents;
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr entity = it->entity();
        if (!entity || entity->visibility() != OdDb::kVisible) continue;
        if (const auto* viewport = dynamic_cast<const OdDbViewport*>(entity.get()); viewport && viewport->number() == 1)
            continue;
        OdGeExtents3d own;
        if (entity->getGeomExtents(own) == eOk && own.isValidExtents()) extents.addExt(own);
    }
    return extents;
}

OdGeExtents3d ActiveLayoutExtents(OdDbDatabase* database) {
    if (!database) return {};
    OdDbLayoutPtr layout = OdDbLayout::cast(database->currentLayoutId().openObject().get());
    if (!layout) return {};
    return LayoutBlockExtents(layout->getBlockTableRecordId());
}
