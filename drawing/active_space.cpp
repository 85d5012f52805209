#include "drawing/active_space.h"

#include "platform/drawingsdk/db/db_layout.h"

OdDbObjectId GetActiveSpaceId(OdDbDatabase* database) {
    OdDbLayoutPtr layout = OdDbLayout::cast(database->currentLayoutId().openObject().get());
    return layout ? layout->getBlockTableRecordId() : database->getModelSpaceId();
}
