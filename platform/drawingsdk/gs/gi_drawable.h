#pragma once
// Drawables and the world-draw target they record into: how anything shown in a view reaches
// a display list.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/drawingsdk/gs/display_list.h"
#include "platform/drawingsdk/gs/gi_geometry.h"
#include "platform/drawingsdk/gs/view_projection.h"
#include "platform/drawingsdk/rx/rx_object.h"

class OdGiWorldDraw;
class OdGsModel;
class OdGsView;

// Something a view can show. Drawables draw themselves into a display list through
// OdGiWorldDraw; a model keeps that list until the drawable is invalidated and has changed.
class OdGiDrawable : public OdRxObject {
    ODRX_DECLARE_MEMBERS(OdGiDrawable);
    // Returns false when the drawable has nothing to show.
    virtual bool worldDraw(OdGiWorldDraw* wd) const = 0;
    // Identity in display lists (a handle for database objects).
    virtual std::uint64_t drawableId() const { return reinterpret_cast<std::uintptr_t>(this); }
    // A number that changes whenever what the drawable draws may have changed, so that its kept
    // list outlives an invalidation that changed nothing; none when it cannot tell, and then
    // every invalidation drops its list.
    virtual std::optional<std::uint64_t> changeStamp() const { return std::nullopt; }
};
using OdGiDrawablePtr = OdSmartPtr<OdGiDrawable>;

// The target of worldDraw: records primitives into a display list. Block contents are drawn
// once per model and referenced through instances.
class OdGiWorldDraw {
public:
    OdGiWorldDraw(OdGsDisplayList& list, OdGsModel* model, int depth = 0, const OdGsView* viewport = nullptr)
        : list_(list),
          model_(model),
          depth_(depth),
          viewport_(viewport),
          traits_(list),
          geometry_(list, traits_, projection_) {}

    OdGiSubEntityTraits& subEntityTraits() { return traits_; }
    OdGiWorldGeometry& geometry() { return geometry_; }
    // The list being recorded, for drawing code of the kernel that places primitives itself.
    OdGsDisplayList& displayList() { return list_; }
    OdGsModel* model() const { return model_; }
    int depth() const { return depth_; }
    // The view being drawn, for drawables of direct models that are sized in pixels (rubber
    // bands, markers); null when the list is kept for every view.
    const OdGsView* viewport() const { return viewport_; }
    // The display list of a nested drawable (a block) drawn through a transform, built once per
    // model and projection; the transform's translation is left to the instance (a plan view
    // records the block as it is). Null for a nesting deeper than the limit, which also stops
    // reference cycles.
    std::shared_ptr<const OdGsDisplayList> nestedList(const OdGiDrawable* drawable,
                                                      const OdGeMatrix3d& transform = OdGeMatrix3d::kIdentity);
    // Where world points land in the list.
    const OdGsProjection& projection() const { return projection_; }
    void setProjection(const OdGsProjection& projection) { projection_ = projection; }
    // Chord tolerance for geometry that is tessellated when recorded (bulges, splines).
    double deviation() const { return deviation_; }
    void setDeviation(double d) { deviation_ = d; }

private:
    OdGsDisplayList& list_;
    OdGsModel* model_;
    int depth_;
    const OdGsView* viewport_;
    double deviation_ = 0.0;
    OdGsProjection projection_;
    OdGiSubEntityTraits traits_;
    OdGiWorldGeometry geometry_;
};
