#include "drawing/active_space.h"

#include "platform/drawingsdk/db/db_layout.h"
#include "platform/drawingsdk/db/db_viewport.h"

OdDbObjectId GetShownSpaceId(OdDbDatabase* database) {
    OdDbLayoutPtr layout = OdDbLayout::cast(database->currentLayoutId().openObject().get());
    return layout ? layout->getBlockTableRecordId() : database->getModelSpaceId();
}

OdDbObjectId GetActiveSpaceId(OdDbDatabase* database) {
    const OdDbObjectId sheet = GetShownSpaceId(database);
    if (sheet == database->getModelSpaceId() || database->tileMode()) return sheet;
    OdSmartPtr<OdDbViewport> viewport = OdDbViewport::cast(database->activeViewportId().openObject().get());
    return viewport && viewport->number() > 1 ? database->getModelSpaceId() : sheet;
}
