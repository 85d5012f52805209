#pragma once
// Entities that are not in the drawing yet, shown in a view while a command places them: each
// is drawn as the drawing would draw it, in the trackers' direct model over the drawing, anew at
// every update (so it follows what the command changes), until it is taken out again.

#include <memory>
#include <vector>

#include "platform/drawingsdk/db/db_entity.h"
#include "platform/drawingsdk/gs/gi_drawable.h"
#include "platform/drawingsdk/gs/gs_model.h"

class OdGsDbDrawContext;

class TransientEntities {
public:
    explicit TransientEntities(OdDbDatabase* database);
    ~TransientEntities();
    TransientEntities(const TransientEntities&) = delete;
    TransientEntities& operator=(const TransientEntities&) = delete;

    // A null view or entity is let pass, as trackers are also fed without a view.
    void add(OdGsView* view, OdDbEntity* entity);
    void erase(OdGsView* view, const OdDbEntity* entity);

private:
    struct Shown {
        OdGsView* view;
        const OdDbEntity* entity;
        OdGiDrawablePtr drawable;
    };
    std::shared_ptr<OdGsDbDrawContext> context_;
    // made from the first view's device, with the paint style of the context
    OdGsModelPtr model_;
    std::vector<Shown> shown_;
};
