// Selection sets filled from what a view shows.

#include <algorithm>

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/db/db_host_app_services.h"
#include "platform/drawingsdk/ed/ed_selection_set.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

// Files each entity the view finds: as the outermost reference holding it, or with subentities
// also as the path down to it.
class SetFiller : public OdGsSelectionReactor {
public:
    SetFiller(OdDbSelectionSet& set, OdDbVisualSelection::Mode mode, bool subentities)
        : set_(set), mode_(mode), subentities_(subentities) {}

    bool selected(const OdGiPathNode& node, const OdGsView&) override {
        std::vector<OdDbObjectId> ids;
        if (!odedPathIds(*set_.database(), node, ids)) return true;  // something the database does not hold
        std::reverse(ids.begin(), ids.end());
        if (subentities_ && ids.size() > 1)
            set_.append(OdDbFullSubentPath(std::move(ids), {}), mode_);
        else
            set_.append(ids.front(), mode_);
        return true;
    }

private:
    OdDbSelectionSet& set_;
    OdDbVisualSelection::Mode mode_;
    bool subentities_;
};

}  // namespace

bool odedPathIds(OdDbDatabase& database, const OdGiPathNode& node, std::vector<OdDbObjectId>& entityFirst) {
    entityFirst.clear();
    for (const OdGiPathNode* n = &node; n; n = n->parent()) {
        const OdDbObjectId id = database.getOdDbObjectId(OdDbHandle(n->persistentDrawableId()));
        if (id.isNull()) return false;
        entityFirst.push_back(id);
    }
    return true;
}

OdDbSelectionSetPtr OdDbSelectionSet::select(OdDbDatabase* database, const OdGsView* view,
                                             const std::vector<OdGePoint3d>& points, OdDbVisualSelection::Mode mode,
                                             bool subentities) {
    if (!database) throw OdError(eNoDatabase, OdString(L"a selection needs the drawing it selects from"));
    if (!view) throw OdError(eNullObjectPointer, OdString(L"a selection needs the view it selects in"));
    if (mode < OdDbVisualSelection::kPoint || mode > OdDbVisualSelection::kCPoly)
        throw OdError(eInvalidInput, OdString(L"unknown selection mode"));
    const OdGeMatrix3d toDevice = view->worldToDeviceMatrix();
    std::vector<OdGePoint2d> devicePoints;
    for (const OdGePoint3d& p : points) {
        const OdGePoint3d d = toDevice * p;
        devicePoints.emplace_back(d.x, d.y);
    }
    const OdDbHostAppServices* services = database->appServices();
    const double aperture = services ? services->getAPERTURE() : OdDbHostAppServices::kDefaultAperture;

    OdDbSelectionSetPtr set = createObject(database);
    SetFiller filler(*set, mode, subentities);
    // the two enumerations name the modes alike, in the same order
    view->select(devicePoints.data(), int(devicePoints.size()), &filler, OdGsView::SelectionMode(int(mode)), aperture);
    return set;
}

OdDbSelectionSetPtr OdDbSelectionSet::select(const OdDbObjectId& viewport, const std::vector<OdGePoint3d>& points,
                                             OdDbVisualSelection::Mode mode, bool subentities) {
    OdDbDatabase* database = viewport.database();
    if (!database) throw OdError(eNullObjectId, OdString(L"a selection needs the viewport it selects in"));
    OdSmartPtr<OdGsView> view = OdGsView::cast(database->viewOfViewport(viewport));
    if (!view)
        throw OdError(eNotApplicable, OdString(L"the viewport is not shown in any view: set up its layout first"));
    return select(database, view.get(), points, mode, subentities);
}
