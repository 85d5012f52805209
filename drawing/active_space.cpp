#include "drawing/active_space.h"

#include "platform/drawingsdk/db/db_dictionary.h"
#include "platform/drawingsdk/db/db_misc_entities.h"

OdDbObjectId GetActiveSpaceId(OdDbDatabase* database) {
    OdDbLayoutPtr layout = OdDbLayout::cast(database->currentLayoutId().openObject().get());
    if (!layout) return database->getModelSpaceId();
    if (!layout->isModelLayout()) {
        OdSmartPtr<OdDbViewport> active = OdDbViewport::cast(layout->activeViewportId().openObject().get());
        if (active && active->number() > 1) return database->getModelSpaceId();
    }
    return layout->getBlockTableRecordId();
}
