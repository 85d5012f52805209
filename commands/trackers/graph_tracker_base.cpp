/*
 * Shows the tracker in a view through an overlay model, made from the first view's device when
 * none was given and kept for later views.
 */
#include "commands/trackers/graph_tracker_base.h"

#include "commands/trackers/overlay_model.h"
#include "platform/drawingsdk/gs/gs_view.h"

int GraphTrackerBase::addDrawables(OdGsView* view) {
    if (!view) return 1;
    if (!model_) model_ = CreateOverlayModel(view->device());
    view->add(this, model_.get());
    return 1;
}

void GraphTrackerBase::removeDrawables(OdGsView* view) {
    if (view) view->erase(this);
}

void GraphTrackerBase::changed() {
    if (model_) model_->invalidate(this);
}
