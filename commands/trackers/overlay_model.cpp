/*
 * Turns a model from the device into one for trackers; without a model it returns null before any
 * setting is made.
 */
#include "commands/trackers/overlay_model.h"

#include "platform/drawingsdk/gs/gs_device.h"

OdGsModelPtr CreateOverlayModel(OdGsDevice* device) {
    OdGsModelPtr model = device ? device->createModel() : OdGsModelPtr();
    if (!model) return model;
    model->setRenderType(OdGsModel::kDirect);
    model->setEnableViewExtentsCalculation(false);
    model->setRenderModeOverride(OdGsView::k2DOptimized);
    return model;
}
