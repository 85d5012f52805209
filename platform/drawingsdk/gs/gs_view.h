#pragma once
// Views: the camera and viewport through which drawables are shown on a device.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawingsdk/db/db_object_id.h"
#include "platform/drawingsdk/ge/ge_matrix3d.h"
#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_model.h"
#include "platform/drawingsdk/gs/gs_types.h"
#include "platform/drawingsdk/gs/palette.h"
#include "platform/drawingsdk/gs/view_projection.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdGsDevice;
class OdGsView;

// One step of the path to what a view drew: the entity (by its persistent id, the handle),
// then, through parent(), each block reference it lies in, nearest first.
class OdGiPathNode {
public:
    virtual const OdGiPathNode* parent() const = 0;
    virtual std::uint64_t persistentDrawableId() const = 0;
    // The selection marker of the part picked; 0 for the whole entity.
    virtual std::int64_t selectionMarker() const = 0;

protected:
    ~OdGiPathNode() = default;
};

// Told of each entity a selection in a view finds; answering false ends the selection.
class OdGsSelectionReactor {
public:
    virtual bool selected(const OdGiPathNode& pathNode, const OdGsView& view) = 0;

protected:
    ~OdGsSelectionReactor() = default;
};

// What the host tells a view about itself: the viewport object (a viewport table record or a
// paper-space viewport entity) it shows; null for a view of no viewport.
struct OdGsClientViewInfo {
    OdDbObjectId viewportObjectId;
};

// A view: a camera over the drawables it shows, drawn into a rectangle of its device. The
// camera looks from its position towards its target; what it shows is projected in parallel
// onto the plane across that direction.
class OdGsView : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGsView);
    using RenderMode = OdGsRenderMode;
    using enum OdGsRenderMode;
    enum Projection { kParallel = 0, kPerspective = 1 };

    OdGsView();
    OdGsDevice* device() const { return device_; }
    OdRxObject* queryX(const OdRxClass* cls) const override;
    void clientViewInfo(OdGsClientViewInfo& info) const { info = clientInfo_; }
    void setClientViewInfo(const OdGsClientViewInfo& info) { clientInfo_ = info; }

    // Camera.
    void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                 double fieldWidth, double fieldHeight, Projection projection = kParallel);
    OdGePoint3d position() const { return position_; }
    OdGePoint3d target() const { return target_; }
    OdGeVector3d upVector() const { return up_; }
    double fieldWidth() const { return fieldWidth_; }
    double fieldHeight() const { return fieldHeight_; }
    // How the world lands on the view's plane, where its display lists are recorded.
    const OdGsProjection& projection() const { return projection_; }
    void zoom(double factor);
    // Moves camera and target by a vector in view coordinates (x right, y up on the screen).
    void dolly(const OdGeVector3d& vector);
    void dolly(double x, double y, double z) { dolly(OdGeVector3d(x, y, z)); }
    // What zooming to the extents enlarges the field by: a margin round the drawing, so that
    // lines, borders and texts on its edge show whole.
    static constexpr double kExtentsMargin = 1.02;
    // Fits the box (world coordinates) into the view, enlarged by the coefficient.
    void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt, double coefficient = 1.0);
    // Fits everything the view shows, or its sheet of paper when it shows nothing; false when
    // it shows nothing and has no sheet.
    bool zoomExtents(double coefficient = 1.0);
    // Whether anything the view shows draws: every kind counts that draws, those without
    // extents of their own too (rays, construction lines, multilines, helixes, ...). The sheet
    // of paper does not count.
    bool showsAnything() const { return shownExtents().valid(); }

    // The sheet of paper the view lays its content on (a paper-space layout on a screen or in a
    // picture): a rectangle of the view's plane that its device draws in the paper colour, with
    // a shadow, under everything it draws. What lies on a sheet is drawn on the paper colour
    // (see OdGsDevice). Zooming to the extents of a view that shows nothing shows the whole
    // sheet. An invalid box: no sheet.
    static constexpr ODCOLORREF kPaperColor = ODRGB(255, 255, 255);
    void setPaper(const OdGsBox& sheet) { paper_ = sheet; }
    const OdGsBox& paper() const { return paper_; }
    bool hasPaper() const { return paper_.valid(); }

    // Viewport in normalised device coordinates (0..1, y up) or in device pixels.
    void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight);
    void setViewport(const OdGsDCRect& screenRect);
    void getViewport(OdGsDCRect& screenRect) const;
    // Clip outline in device pixels (paper-space viewports that are not rectangles).
    void setViewportClipRegion(const std::vector<OdGePoint2d>& devicePolygon) { clipRegion_ = devicePolygon; }
    const std::vector<OdGePoint2d>& viewportClipRegion() const { return clipRegion_; }
    void setViewportBorderVisibility(bool visible) { borderVisible_ = visible; }
    bool isViewportBorderVisible() const { return borderVisible_; }
    void setViewportBorderProperties(ODCOLORREF color, int width) {
        borderColor_ = color;
        borderWidth_ = width;
    }
    void getViewportBorderProperties(ODCOLORREF& color, int& width) const {
        color = borderColor_;
        width = borderWidth_;
    }

    enum SelectionMode {
        kPoint,     // one point; what passes within the aperture
        kBox,       // two corners: a window when the second lies right of the first, else a crossing
        kWindow,    // two corners; what lies wholly inside
        kCrossing,  // two corners; what lies inside or crosses the outline
        kFence,     // a line through the points; what it crosses
        kWPoly,     // a polygon; what lies wholly inside
        kCPoly,     // a polygon; what lies inside or crosses the outline
    };
    // Picks what the view draws at device points (pixels), tested against its display lists:
    // the reactor hears of every entity found, each inside block references as itself with the
    // references as its path, in drawing order, or for kPoint nearest first. A window takes an
    // entity only with all its parts. `aperture` is the kPoint half-size in pixels.
    void select(const OdGePoint2d* points, int numPoints, OdGsSelectionReactor* reactor, SelectionMode mode = kCrossing,
                double aperture = 3.0) const;

    // How the view shades; the device draws every mode as wireframe.
    void setMode(RenderMode mode) { mode_ = mode; }
    RenderMode mode() const { return mode_; }

    // Depth clipping of a view that does not look straight down: distances from the camera
    // along the direction it looks; what lies nearer than the front plane or farther than the
    // back plane is not drawn. Plan views show everything.
    void setFrontClip(double distance);
    void setBackClip(double distance);
    void enableFrontClip(bool enable);
    void enableBackClip(bool enable);
    double frontClip() const { return frontClip_; }
    double backClip() const { return backClip_; }
    bool isFrontClipped() const { return frontClipOn_; }
    bool isBackClipped() const { return backClipOn_; }

    // Content.
    bool add(OdGiDrawable* drawable, OdGsModel* model);
    bool erase(OdGiDrawable* drawable);
    void eraseAll();
    void invalidate();
    // Layers frozen in this view only (indexes of the paint style's layer table).
    void setFrozenLayers(std::vector<bool> frozen) { frozenLayers_ = std::move(frozen); }
    const std::vector<bool>& frozenLayers() const { return frozenLayers_; }

    // Transforms. World to device pixels; the screen matrix maps normalised coordinates
    // (-1..1) to pixels; the projection matrix maps view coordinates (relative to the target,
    // rotated by the twist) to normalised coordinates; the viewing matrix maps the world to
    // view coordinates.
    OdGeMatrix3d worldToDeviceMatrix() const;
    OdGeMatrix3d screenMatrix() const;
    OdGeMatrix3d projectionMatrix() const;
    OdGeMatrix3d viewingMatrix() const;
    // From the view's plane (the coordinates of its display lists: the world's x and y in a
    // plan view) to device pixels.
    OdAffine2d worldToDevice2d() const;

    struct Content {
        OdGiDrawablePtr drawable;
        OdGsModelPtr model;
    };
    const std::vector<Content>& contents() const { return contents_; }
    // Device rectangle with min < max on both axes, as doubles.
    OdGsBox deviceRect() const;
    // The extents on the view's plane of what its contents draw; invalid when nothing.
    OdGsBox shownExtents() const;

private:
    friend class OdGsDevice;
    void attach(OdGsDevice* device) { device_ = device; }
    double twist() const;
    OdGePoint2d targetOnPlane() const { return projection_.point(target_); }
    void fitOnPlane(const OdGsBox& box, double coefficient);
    // The projection of the camera's direction with the depth clipping applied.
    void updateProjection();

    OdGsDevice* device_ = nullptr;
    OdGsClientViewInfo clientInfo_;
    OdGePoint3d position_{0, 0, 1}, target_{0, 0, 0};
    OdGeVector3d up_{0, 1, 0};
    double fieldWidth_ = 1.0, fieldHeight_ = 1.0;
    OdGsProjection projection_;
    OdGePoint2d vpLower_{0, 0}, vpUpper_{1, 1};
    bool pixelViewport_ = false;
    OdGsDCRect pixelRect_;
    std::vector<OdGePoint2d> clipRegion_;
    bool borderVisible_ = false;
    ODCOLORREF borderColor_ = ODRGB(255, 255, 255);
    int borderWidth_ = 1;
    RenderMode mode_ = RenderMode::k2DOptimized;
    double frontClip_ = 0.0, backClip_ = 0.0;
    bool frontClipOn_ = false, backClipOn_ = false;
    std::vector<Content> contents_;
    std::vector<bool> frozenLayers_;
    OdGsBox paper_;
};
using OdGsViewPtr = OdSmartPtr<OdGsView>;


// The zoom operations of a view that callers reach through the view as a protocol extension.
class OdAbstractViewPE : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdAbstractViewPE);
    // Zooms the view to the extents of what it shows; the viewport object is not used.
    virtual bool zoomExtents(OdRxObject* view, const OdRxObject* viewport = nullptr, double coefficient = 1.0) const;
};
using OdAbstractViewPEPtr = OdSmartPtr<OdAbstractViewPE>;
