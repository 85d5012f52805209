/*
 * Gives each live box solid of a drawing a binary record in the data store. Every solid's handle
 * links it to its record, and the schema is looked up or made as records are added.
 */
#include "platform/drawingsdk/io/common/built_solids.h"

#include <algorithm>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_modeler_geometry.h"
#include "platform/drawingsdk/io/common/modeler_data.h"

namespace dwgio {

std::size_t AddBuiltSolids(const OdDbDatabase& db, DataStore& store) {
    std::size_t added = 0;
    db.forEachObject([&](const OdDbObjectId& id) {
        if (id.isErased()) return;
        OdDbObjectPtr object = id.openObject();
        const OdDb3dSolid* solid =
            object && object->isKindOf(OdDb3dSolid::desc()) ? static_cast<const OdDb3dSolid*>(object.get()) : nullptr;
        if (!solid || !solid->box()) return;
        const std::uint64_t handle = id.getHandle().value();
        // An older record under this handle goes first, so a solid ends up with exactly one.
        std::erase_if(store.records, [&](const DsRecord& r) { return r.handle == handle; });
        store.records.push_back(
            {ModelerDataSchema(store), handle, ModelerBinary(solid->box()->modelerData(OdDbBoxBrep::kBinaryLayout))});
        ++added;
    });
    return added;
}

}  // namespace dwgio
