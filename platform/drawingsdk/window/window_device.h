#pragma once
// The device of a window: draws its views onto the window's device context, given as the
// property "WindowHDC", keeping a picture of each view between updates.

#include <memory>
#include <utility>
#include <vector>

#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/drawingsdk/gs/gs_view_picture.h"

// Each view's cached models are kept as a picture: an update after a pan moves its pixels and
// draws only the uncovered strips, an update after a zoom draws what is visible anew (in bands
// on several threads when the view shows much), and an update with nothing moved only
// composes. Direct models (rubber bands, snap marks) are drawn over the pictures every time.
class OdGsWindowDevice : public OdGsDevice {
    ODRX_DECLARE_MEMBERS(OdGsWindowDevice);
    OdGsWindowDevice();
    ~OdGsWindowDevice() override;

    void update(OdGsDCRect* updatedRect = nullptr) override;

    // What the last update did with the pictures of its views.
    struct Refreshes {
        int kept = 0, scrolled = 0, redrawn = 0;
    };
    Refreshes lastRefreshes() const { return refreshes_; }
    // A copy of the last frame, as it went to the window.
    OdGiRasterImagePtr lastFrame() const;

private:
    // Everything besides the camera's position that the view's picture shows.
    OdGsViewPicture::Key pictureKey(const OdGsView& view, const OdAffine2d& toDevice, const OdGsBox& rect) const;
    unsigned threadsFor(const OdGsView& view, const OdGsBox& rect) const;

    std::vector<std::pair<OdGsViewPtr, std::unique_ptr<OdGsViewPicture>>> pictures_;
    cairo_surface_t* frame_ = nullptr;
    Refreshes refreshes_;
};
