#pragma once
// A device whose update draws its views onto the open page of a vector document.

#include "platform/drawingsdk/gs/gs_device.h"

class OdGsPdfPageDevice : public OdGsDevice {
    ODRX_DECLARE_MEMBERS(OdGsPdfPageDevice);
    OdGsPdfPageDevice() = default;
    // The context's units must be the device's pixels; null draws nothing.
    void setTarget(cairo_t* cr) { cr_ = cr; }
    void update(OdGsDCRect* updatedRect = nullptr) override;

private:
    cairo_t* cr_ = nullptr;
};
using OdGsPdfPageDevicePtr = OdSmartPtr<OdGsPdfPageDevice>;
