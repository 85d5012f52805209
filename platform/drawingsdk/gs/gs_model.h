#pragma once
// The model: display lists kept per drawable between updates.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_types.h"
#include "platform/drawingsdk/gs/view_projection.h"
#include "platform/drawingsdk/rx/rx_object.h"

// Keeps the display lists of the drawables shown through it. The direct render type keeps
// nothing: its drawables (rubber bands, markers) are drawn anew at every update, on top.
class OdGsModel : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGsModel);
    enum RenderType { kMain = 0, kSprite = 1, kDirect = 2, kHighlighted = 3 };

    OdGsModel() = default;
    void setRenderType(RenderType type) { renderType_ = type; }
    RenderType renderType() const { return renderType_; }
    // Whether what the model shows counts when a view zooms to its extents (off for overlays
    // such as trackers, which must not move the view).
    void setEnableViewExtentsCalculation(bool enable) { viewExtents_ = enable; }
    bool isViewExtentsCalculationEnabled() const { return viewExtents_; }
    // The mode the model's drawables are shown in whatever the view's own mode (none: the view's).
    void setRenderModeOverride(std::optional<OdGsRenderMode> mode) { renderModeOverride_ = mode; }
    std::optional<OdGsRenderMode> renderModeOverride() const { return renderModeOverride_; }

    // The drawable's display list as the view projects it (plan without a view): cached unless
    // the model renders direct. A direct model's drawables see the view they are drawn for.
    std::shared_ptr<const OdGsDisplayList> displayList(const OdGiDrawable* drawable, int depth = 0,
                                                       const OdGsView* view = nullptr);
    // The list recorded through a given projection (a block's contents inside a projected view).
    std::shared_ptr<const OdGsDisplayList> projectedList(const OdGiDrawable* drawable, int depth,
                                                         const OdGsProjection& projection,
                                                         const OdGsView* view = nullptr);
    // Drops every kept list.
    void invalidate();
    // Drops the drawable's kept lists unless its change stamp is still the one they were drawn
    // at: a view invalidated for a new camera, size or colours keeps what it shows.
    void invalidate(const OdGiDrawable* drawable);
    // Paint style (layers, linetypes, palette) of what the model shows; set by its owner.
    void setPaintStyle(std::shared_ptr<const struct OdGsPaintStyle> style) {
        style_ = std::move(style);
        ++changes_;
    }
    std::shared_ptr<const OdGsPaintStyle> paintStyle() const { return style_; }
    void setDeviation(double d) { deviation_ = d; }
    // Entities drawn highlighted (dashed, so they stand out in any colour), each by its path of
    // drawable ids: the top-level entity, then the entity inside each block it references, down
    // to the one highlighted. Highlights are drawn over kept pictures, which stay as they are.
    using HighlightPath = std::vector<std::uint64_t>;
    void highlight(std::uint64_t id, bool on) { highlight(HighlightPath{id}, on); }
    void highlight(const HighlightPath& path, bool on);
    bool isHighlighted(const HighlightPath& path) const;
    std::set<HighlightPath> highlighted() const;
    // Grows whenever what the model's kept pictures show may have changed, so devices that keep
    // pictures know when to draw them again.
    std::uint64_t changeCount() const { return changes_; }

private:
    RenderType renderType_ = kMain;
    bool viewExtents_ = true;
    std::optional<OdGsRenderMode> renderModeOverride_;
    mutable std::recursive_mutex mutex_;
    // one list per drawable and projection; plan lists sort first under each drawable
    using Key = std::pair<const OdGiDrawable*, OdGsProjection::Key>;
    struct Kept {
        OdGiDrawablePtr drawable;
        std::shared_ptr<const OdGsDisplayList> list;
        std::optional<std::uint64_t> stamp;  // the drawable's change stamp when it was drawn
    };
    std::map<Key, Kept> cache_;
    std::shared_ptr<const OdGsPaintStyle> style_;
    double deviation_ = 0.0;
    std::set<HighlightPath> highlighted_;
    std::atomic<std::uint64_t> changes_{0};
};
using OdGsModelPtr = OdSmartPtr<OdGsModel>;
