#pragma once
// The model trackers draw in: direct, so its drawables are drawn anew over the kept picture at
// every update and never cached; it never moves the view when the view zooms to the drawing, and
// draws flat whatever the view's render mode.

#include "platform/drawingsdk/gs/gs_model.h"

class OdGsDevice;

// Null when there is no device or the device gives no model.
OdGsModelPtr CreateOverlayModel(OdGsDevice* device);
