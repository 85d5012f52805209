#include <cmath>
#include <vector>

#include "drawing/active_space.h"
#include "drawing/cad_data.h"
#include "drawing/cad_view.h"
#include "drawing/search_text_result.h"
#include "drawing/view_transforms.h"
#include "platform/drawingsdk/db/db_block_reference.h"
#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/db/db_symbol_tables.h"
#include "platform/win32/window.h"

namespace {

// The hit's height on screen.
constexpr double kHitPixels = 50.0;

}  // namespace

void SearchTextResult::ZoomTo(CCadView* view, CCadData* data) const {
    if (!view || !data || !view->GetRender().GetDevice() || data->GetDatabase().isNull()) return;
    if (minPoint.x > maxPoint.x || minPoint.y > maxPoint.y) return;
    OdGsViewPtr view0 = view->GetRender().GetActiveView();
    if (view0.isNull()) return;
    const OdDbObjectId activeSpace = GetShownSpaceId(data->GetDatabase().get());
    OdDbEntityPtr entity = entityId.safeOpenObject();

    const OdGePoint2d p1 = WorldToScreen(*view0, minPoint);
    const OdGePoint2d p2 = WorldToScreen(*view0, maxPoint);
    OdGePoint3d target(minPoint.x + (maxPoint.x - minPoint.x) * 0.5, minPoint.y + (maxPoint.y - minPoint.y) * 0.5,
                       minPoint.z + (maxPoint.z - minPoint.z) * 0.5);
    if (entity->ownerId() != activeSpace) {
        OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(entity->ownerId().openObject().get());
        std::vector<OdDbObjectId> references;
        if (!owner.isNull()) owner->getBlockReferenceIds(references, true);
        for (const OdDbObjectId& id : references) {
            OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.openObject().get());
            if (reference.isNull() || reference->ownerId() != activeSpace) continue;
            const OdGePoint3d at = reference->position();
            target = OdGePoint3d(target.x + at.x, target.y + at.y, target.z + at.z);
            break;
        }
    }

    RECT client;
    ::GetClientRect(view->GetHwnd(), &client);
    const OdGePoint3d centre = ScreenToWorld(*view0, (client.left + client.right) / 2, (client.top + client.bottom) / 2);
    OdGeVector3d shift(target.x - centre.x, target.y - centre.y, target.z - centre.z);
    // the camera moves in view coordinates, which a plan view shares with the world
    if (!view0->projection().isPlan()) shift = view0->viewingMatrix() * shift;
    view0->dolly(shift);
    const double height = std::fabs(p2.y - p1.y);
    if (height > 0 && std::isfinite(height)) view0->zoom(kHitPixels / height);
    PostMessageW(view->GetHwnd(), WM_PAINT, 0, 0);
}
