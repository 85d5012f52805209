#pragma once
// One hit of the text search: the text as compared, the text entity, the floating viewport
// it was found through (null when found directly) and its extents (on the sheet when found
// through a viewport, in block coordinates when it lies inside a block).

#include <string>

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_point.h"
#include "platform/win32/base_types.h"

class CCadData;
class CCadView;
class OdGeExtents3d;
class OdGsDbDrawContext;
class OdDbEntity;
class OdDbViewport;

// The extents of a hit's entity, on the sheet when found through `parentViewport`; with
// `measure`, texts are measured as laid out in their styles' fonts (the hit's own extents are
// the entity's kept ones, quick to take for every hit). Invalid when it has none.
OdGeExtents3d SearchHitExtents(const OdDbEntity& entity, const OdDbViewport* parentViewport,
                               OdGsDbDrawContext* measure);

struct SearchTextResult {
    SearchTextResult(std::wstring foundText, const OdDbEntity& entity, const OdDbViewport* parentViewport);

    // Centres view 0 of the set-up view on the hit, measured as drawn, and zooms it so that the
    // hit is 50 pixels high, or less where its whole length would not fit the view otherwise. A hit inside a
    // block is placed by the first reference to that block in the active space (its position
    // only). A hit without extents, or a view without a device, is left alone; a hit without
    // height keeps the scale. Raises the kernel's error when the entity can no longer be opened
    // as an entity.
    void ZoomTo(CCadView* view, CCadData* data) const;
    // The same beside `cover`, a window over the view in the view's client coordinates (empty
    // for none): the hit is centred in, and fits, the part of the view left clear that shows it
    // largest.
    void ZoomTo(CCadView* view, CCadData* data, const RECT& cover) const;

    std::wstring text;
    OdDbObjectId entityId;
    OdDbObjectId viewportId;
    OdGePoint3d minPoint{1e20, 1e20, 1e20};
    OdGePoint3d maxPoint{-1e20, -1e20, -1e20};
};
