/*
 * Shows entities in a view by wrapping each in a drawable and adding that to the view under one
 * overlay model. The list of what is shown ties view, entity and drawable together, so erase and
 * the destructor can take out the same drawable that add put in. Views are kept as plain pointers
 * and must outlive their entries.
 */
#include "commands/trackers/transient_entities.h"

#include <algorithm>

#include "commands/trackers/overlay_model.h"
#include "platform/drawingsdk/gs/gi_context_db.h"
#include "platform/drawingsdk/gs/gs_view.h"

namespace {

// Holds the entity by smart pointer and shares the context, so both last as long as the drawable.
class EntityDrawable : public OdGiDrawable {
public:
    EntityDrawable(OdDbEntity* entity, std::shared_ptr<OdGsDbDrawContext> context)
        : entity_(entity), context_(std::move(context)) {}
    bool worldDraw(OdGiWorldDraw* wd) const override {
        odgsDrawEntity(*entity_, *wd, *context_);
        return true;
    }

private:
    OdDbEntityPtr entity_;
    std::shared_ptr<OdGsDbDrawContext> context_;
};

}  // namespace

TransientEntities::TransientEntities(OdDbDatabase* database)
    : context_(std::make_shared<OdGsDbDrawContext>(database)) {}

TransientEntities::~TransientEntities() {
    for (Shown& shown : shown_) shown.view->erase(shown.drawable.get());
}

void TransientEntities::add(OdGsView* view, OdDbEntity* entity) {
    if (!view || !entity) return;
    if (!model_) {
        model_ = CreateOverlayModel(view->device());
        // the layers and linetypes the entities name are this context's
        if (model_) model_->setPaintStyle(context_->paintStyle());
    }
    OdGiDrawablePtr drawable = OdRxObjectImpl<EntityDrawable>::createObject(entity, context_);
    view->add(drawable.get(), model_.get());
    shown_.push_back({view, entity, drawable});
}

void TransientEntities::erase(OdGsView* view, const OdDbEntity* entity) {
    // An entity added twice to one view has two entries, and one call removes the earlier.
    auto found = std::find_if(shown_.begin(), shown_.end(),
                              [&](const Shown& shown) { return shown.view == view && shown.entity == entity; });
    if (found == shown_.end()) return;
    // The view lets go first, because the drawable's pointer is read from the entry erased next.
    view->erase(found->drawable.get());
    shown_.erase(found);
}
