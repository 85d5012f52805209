// Selection sets filled from what a view shows.

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/ed/ed_selection_set.h"
#include "platform/drawingsdk/gs/gs_view.h"
#include "platform/drawingsdk/gs/gs_view_select.h"

namespace {

OdGsSelectionMode gsMode(OdDbVisualSelection::Mode mode) {
    switch (mode) {
        case OdDbVisualSelection::kPoint: return OdGsSelectionMode::kPoint;
        case OdDbVisualSelection::kBox: return OdGsSelectionMode::kBox;
        case OdDbVisualSelection::kWindow: return OdGsSelectionMode::kWindow;
        case OdDbVisualSelection::kCrossing: return OdGsSelectionMode::kCrossing;
        case OdDbVisualSelection::kFence: return OdGsSelectionMode::kFence;
        case OdDbVisualSelection::kWPoly: return OdGsSelectionMode::kWPoly;
        case OdDbVisualSelection::kCPoly: return OdGsSelectionMode::kCPoly;
    }
    throw OdError(eInvalidInput, OdString(L"unknown selection mode"));
}

}  // namespace

OdDbSelectionSetPtr OdDbSelectionSet::select(OdDbDatabase* database, const OdGsView* view,
                                             const std::vector<OdGePoint3d>& points, OdDbVisualSelection::Mode mode,
                                             bool subentities) {
    if (!database) throw OdError(eNoDatabase, OdString(L"a selection needs the drawing it selects from"));
    if (!view) throw OdError(eNullObjectPointer, OdString(L"a selection needs the view it selects in"));
    const OdAffine2d toDevice = view->worldToDevice2d();
    std::vector<OdGePoint2d> devicePoints;
    for (const OdGePoint3d& p : points) {
        const OdTextPoint d = toDevice.apply({p.x, p.y});
        devicePoints.emplace_back(d.x, d.y);
    }
    const OdDbHostAppServices* services = database->appServices();
    const double aperture = services ? services->getAPERTURE() : OdDbHostAppServices::kDefaultAperture;

    OdDbSelectionSetPtr set = createObject(database);
    for (const OdGsSelectionHit& hit : odgsSelect(*view, devicePoints, gsMode(mode), aperture)) {
        std::vector<OdDbObjectId> ids;  // outermost first
        for (auto handle = hit.path.rbegin(); handle != hit.path.rend(); ++handle) {
            OdDbObjectId id = database->getOdDbObjectId(OdDbHandle(*handle));
            if (id.isNull()) break;
            ids.push_back(id);
        }
        if (ids.size() != hit.path.size()) continue;  // something the database does not hold
        if (subentities && ids.size() > 1)
            set->append(OdDbFullSubentPath(std::move(ids), {}), mode);
        else
            set->append(ids.front(), mode);
    }
    return set;
}
