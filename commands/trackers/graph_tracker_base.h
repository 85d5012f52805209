#pragma once
// The common part of the point trackers that draw: each is a point tracker fed with the cursor
// and at the same time a drawable shown over the drawing in a direct model of its own, so a
// cursor move redraws only the tracker.

#include "platform/drawingsdk/ed/ed_trackers.h"
#include "platform/drawingsdk/gs/gs_model.h"

class GraphTrackerBase : public OdEdPointDefTracker, public OdGiDrawable {
public:
    // With a model the tracker draws in it; without one the first addDrawables makes one.
    explicit GraphTrackerBase(OdGsModel* model = nullptr) : model_(model) {}

    // Both bases are run-time objects; one count and one class serve the two.
    void addRef() override = 0;
    void release() override = 0;
    long numRefs() const override = 0;
    OdRxClass* isA() const override { return OdEdPointDefTracker::isA(); }
    OdRxObject* queryX(const OdRxClass* cls) const override { return OdEdPointDefTracker::queryX(cls); }

    int addDrawables(OdGsView* view) override;
    void removeDrawables(OdGsView* view) override;
    OdGsModel* model() const { return model_.get(); }

protected:
    // Subclasses store the cursor, then call this so the next update draws them again.
    void changed();

private:
    OdGsModelPtr model_;
};
