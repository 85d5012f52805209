#include "drawing/active_space.h"

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_viewport.h"

OdDbObjectId GetActiveSpaceId(OdDbDatabase* database) {
    OdDbLayoutPtr layout = OdDbLayout::cast(database->currentLayoutId().openObject().get());
    if (!layout) return database->getModelSpaceId();
    if (!layout->isModelLayout()) {
        OdSmartPtr<OdDbViewport> active = OdDbViewport::cast(layout->activeViewportId().openObject().get());
        if (active && active->number() > 1) return database->getModelSpaceId();
    }
    return layout->getBlockTableRecordId();
}
