#pragma once
// One hit of the text search: the text as compared, the text entity, the floating viewport
// it was found through (null when found directly) and its extents (on the sheet when found
// through a viewport, in block coordinates when it lies inside a block).

#include <string>

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_point.h"

class OdDbEntity;
class OdDbViewport;

struct SearchTextResult {
    SearchTextResult(std::wstring foundText, const OdDbEntity& entity, const OdDbViewport* parentViewport);

    std::wstring text;
    OdDbObjectId entityId;
    OdDbObjectId viewportId;
    OdGePoint3d minPoint{1e20, 1e20, 1e20};
    OdGePoint3d maxPoint{-1e20, -1e20, -1e20};
};
