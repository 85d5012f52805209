#pragma once
// The render context of a drawing view: joins one drawing database to one window through the
// kernel's graphics system.

#include "platform/drawingsdk/db/db_database.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_device.h"
#include "platform/win32/paint.h"

// Holds the display context of the database, the device that draws its active layout into the
// window, the model for trackers and snap marks, and the background colour. UI thread only.
class COdaRender {
public:
    COdaRender() = default;
    virtual ~COdaRender();
    COdaRender(const COdaRender&) = delete;
    COdaRender& operator=(const COdaRender&) = delete;

    // Makes a new device for the active layout of the database in the window's client
    // rectangle, replacing the one held before; kernel errors (no graphics module, a layout
    // that cannot be set up) are raised.
    void SetupDevice(OdDbDatabasePtr database, const RECT& client, HWND window);
    // Made on first use from the device, drawn direct; kept when the device is made again.
    OdGsModel* GetTrackerModel();
    // View 0 of the device; the device must exist.
    OdGsViewPtr GetActiveView() const;
    // The view that shows the space work goes into: view 0, or on a sheet whose floating
    // viewport is active, the view of that viewport, which follows view 0. The device must exist.
    OdGsViewPtr GetActiveSpaceView() const;
    // Also gives the device the palette for the new background, so that colour 7 stays visible.
    void SetBackgroundColor(ODCOLORREF color);
    ODCOLORREF GetBackgroundColor() const { return background_; }
    void OnSize(const RECT& client);
    void Update();
    // Draws everything anew, from the database.
    void Invalidate();
    void ZoomExtents();
    // Borders for the views that show model space: from view 0 in model space, from view 1 on a
    // sheet (view 0 is the sheet itself); only when the device has several views.
    void SetViewportBorders(bool modelSpace, OdGsDevice* device) const;
    // Back to no device and no model, with the database forgotten.
    void Release();

    OdGsDevice* GetDevice() const { return device_.get(); }
    OdGiContextForDbDatabase& GetContext() { return context_; }

private:
    void ReleaseDevice();
    // The held background and the palette made for it.
    void SetColours(OdGsDevice& device) const;

    OdStaticRxObject<OdGiContextForDbDatabase> context_;
    OdGsDevicePtr device_;
    OdGsModelPtr trackerModel_;
    ODCOLORREF background_ = ODRGB(0, 0, 0);
    // the window's device context the device draws through, released with the device
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};
