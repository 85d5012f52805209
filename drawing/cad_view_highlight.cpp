// Highlighting in the drawing view: an entity inside a block shows through the reference in
// the space the view shows that holds it.

#include "drawing/active_space.h"
#include "drawing/cad_view.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"

namespace {

// The entity itself when it lies in the space, else the first reference in the space that
// holds its block, directly or through other blocks; the entity when none does.
OdDbEntityPtr ShownInSpace(const OdDbEntityPtr& entity, const OdDbObjectId& space) {
    if (entity->ownerId() == space) return entity;
    OdDbObjectPtr owner = entity->ownerId().openObject();
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::cast(owner.get());
    if (!block) return entity;
    std::vector<OdDbObjectId> references;
    block->getBlockReferenceIds(references, false);
    for (const OdDbObjectId& id : references) {
        OdDbObjectPtr reference = id.openObject();
        if (reference && reference->ownerId() == space) return OdDbEntityPtr(OdDbEntity::cast(reference.get()));
    }
    return entity;
}

}  // namespace

void CCadView::HighlightEntity(OdDbEntityPtr entity, bool on) {
    if (!entity || !entity->database()) return;
    ShownInSpace(entity, GetShownSpaceId(entity->database()))->highlight(on);
}
