#pragma once
// A layout's device: the views of model or paper space set up from the layout, and the
// manager call that makes them.

#include <memory>
#include <vector>

#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_device.h"

// The device of a layout: the views that setupActiveLayoutViews made, drawn through the
// device it was given. In paper space view 0 is the sheet and every further view shows model
// space through a floating viewport, following the sheet when it is zoomed or panned.
class OdGsLayoutHelper : public OdGsDevice {
    ODRX_DECLARE_MEMBERS(OdGsLayoutHelper);
    OdGsLayoutHelper();
    ~OdGsLayoutHelper() override;
    void update(OdGsDCRect* updatedRect = nullptr) override;
    // Also re-reads the layer table: layers switched on or off show at the next update.
    void invalidate() override;
    OdGsDevice* underlyingDevice() const { return device_.get(); }
    OdGsModel* gsModel() const { return model_.get(); }
    // The view that shows the viewport (entity or table record), placed where the sheet shows
    // the viewport now; null when none does.
    OdGsView* viewOf(const OdDbObjectId& viewport) const;
    bool isPaperSpace() const { return paper_; }
    // In a paper-space layout that is not being plotted, view 0 lays the layout on its sheet of
    // paper (its plot settings' paper, turned as they plot it): the background colour set is
    // what shows around the sheet, and the colour its content lies on, which this answers, is
    // the paper's. Elsewhere the background colour set.
    ODCOLORREF getBackgroundColor() const override;

    // A floating viewport: where it lies on the sheet and the model-space window it shows.
    struct ViewportLink {
        OdGsViewPtr view;
        OdGePoint2d paperCenter;
        double paperWidth = 0, paperHeight = 0;
        OdGePoint2d modelCenter;
        double modelHeight = 1;
        double twist = 0;
        OdGeVector3d direction = OdGeVector3d::kZAxis;
        OdGePoint3d target;
        std::vector<OdGePoint2d> paperClip;  // non-rectangular outline on the sheet, if any
    };

private:
    friend struct OdDbGsManager;
    // Places each floating viewport's view where the sheet's view shows the viewport.
    void syncViewports() const;
    // The view shows the viewport from now on, and knows it does.
    void showViewport(const OdDbObjectId& viewport, OdGsView* view);
    static void setupTiledViews(OdGsLayoutHelper& helper, OdGsView* main, OdDbDatabase* db, OdGiDrawable* modelSpace);

    OdGsDevicePtr device_;
    OdGsModelPtr model_;
    // the views of the viewport entities or table records they show
    std::vector<std::pair<OdDbObjectId, OdGsView*>> viewportViews_;
    // while the device lives, the database's highlights show in the model and its viewports
    // lead to their views
    std::unique_ptr<class OdGsDatabaseLink> databaseLink_;
    std::shared_ptr<OdGsDbDrawContext> context_;
    std::vector<ViewportLink> viewports_;
    bool paper_ = false;
    // the colours the underlying device was last given (at setup: those it had)
    ODCOLORREF forwardedBackground_ = 0;
    std::vector<ODCOLORREF> forwardedPalette_;
};
using OdGsLayoutHelperPtr = OdSmartPtr<OdGsLayoutHelper>;

struct OdDbGsManager {
    // Makes the views of the database's active layout on a layout device over the given device.
    // Model space: the tiled viewports of the active configuration; paper space: the sheet and its floating viewports,
    // clipped to their outlines and with their own frozen layers.
    static OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context);
};

// A new raster device (what the host's bitmap-device request gives).
OdGsDevicePtr odgsCreateBitmapDevice();
