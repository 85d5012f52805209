#include "commands/trackers/graph_tracker_base.h"

#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/gs/gs_view.h"

int GraphTrackerBase::addDrawables(OdGsView* view) {
    if (!view) return 1;
    if (!model_ && view->device()) {
        model_ = view->device()->createModel();
        // direct: drawn over the cached picture at every update, never kept; an overlay that
        // never moves the view when it zooms to the drawing, drawn flat
        if (model_) {
            model_->setRenderType(OdGsModel::kDirect);
            model_->setEnableViewExtentsCalculation(false);
            model_->setRenderModeOverride(OdGsView::k2DOptimized);
        }
    }
    view->add(this, model_.get());
    return 1;
}

void GraphTrackerBase::removeDrawables(OdGsView* view) {
    if (view) view->erase(this);
}

void GraphTrackerBase::changed() {
    if (model_) model_->invalidate(this);
}
