// Object snapping of the drawing view: the console snaps every cursor point through the view
// and shows the marker while it asks for a point.

#include "drawing/cad_view.h"

OdGePoint3d CCadView::SnapPoint(const OdGePoint3d& point) {
    if (!snapManager_ || !render_.GetDevice()) return point;
    OdGePoint3d snapped = point;
    try {
        if (snapManager_->snap(render_.GetActiveSpaceView().get(), snapped)) {
            if (OdGsModel* model = render_.GetTrackerModel()) model->invalidate(snapManager_.get());
        }
    } catch (const OdError&) {
        // a drawing that cannot be snapped in (an unreadable entity, a cursor far off the
        // device) must not end the command: the cursor point is used as it is
        return point;
    }
    return snapped;
}

void CCadView::ShowSnapMarker(bool show) {
    if (!snapManager_ || !render_.GetDevice()) return;
    OdGsViewPtr view = render_.GetActiveSpaceView();
    snapManager_->clearHover();
    view->erase(snapManager_.get());
    if (show) view->add(snapManager_.get(), render_.GetTrackerModel());
}
